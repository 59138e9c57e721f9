// Inputs that once broke the engine (most found by the fuzz targets) are kept
// under tests/fixtures/regressions/. Each must now convert in every separator
// mode: the run finishes without a failure, every table has its file and
// entry, and every file holds only lines of TAB and codes 32 to 127 ended by
// CR LF; cleaning the input as one text gives only such characters too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "classic/clear_text.h"
#include "nimbrell/convert.h"
#include "recording_view.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::RecordingView;
using test_support::TempDir;

const fs::path kRegressions = fs::path(NIMBRELL_FIXTURES) / "regressions";

bool IsOutputText(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return c == '\t' || (c >= 32 && c <= 127); });
}

// Lines of output text, each ended by CR LF.
bool IsOutputFile(const std::string& bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos || !IsOutputText(bytes.substr(pos, end - pos))) return false;
    pos = end + 2;
  }
  return true;
}

std::vector<fs::path> KeptInputs() {
  std::vector<fs::path> inputs;
  if (fs::is_directory(kRegressions)) {
    for (const auto& entry : fs::directory_iterator(kRegressions)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(Regressions, EveryKeptInputConvertsInEveryMode) {
  const std::vector<fs::path> inputs = KeptInputs();
  if (inputs.empty()) GTEST_SKIP() << "no input has broken the engine yet: " << kRegressions;
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    for (SeparatorMode mode : {SeparatorMode::Tab, SeparatorMode::Comma,
                               SeparatorMode::CommaAllQuote, SeparatorMode::CommaAlphaQuote}) {
      SCOPED_TRACE(static_cast<int>(mode));
      TempDir out;
      RecordingView view(mode);
      EXPECT_EQ(ConvertDocument(input.string(), out.str(), view), RunOutcome::Finished);
      EXPECT_EQ(view.reports, std::vector<FailureReport>{});
      std::size_t files = 0;
      for (const auto& file : fs::directory_iterator(out.path())) {
        ++files;
        EXPECT_TRUE(IsOutputFile(ReadFile(file.path()))) << file.path().filename();
      }
      EXPECT_EQ(files, view.entries.size());
    }
    std::string text = ReadFile(input);
    ClearTextInPlace(text);
    EXPECT_TRUE(IsOutputText(text));
  }
}

}  // namespace
}  // namespace nimbrell
