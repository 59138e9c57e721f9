// Inputs that once broke the engine (most found by the fuzz targets) are kept
// under tests/fixtures/regressions/, each NAME.html beside the files it gives
// in every separator style (NAME.expected/STYLE/), which fixture_pair_test.cpp
// checks through a whole run. Whatever the page, those files may hold only
// lines of TAB and codes 32 to 127 ended by CR LF; cleaning the input as one
// text gives only such characters too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "classic/clear_text.h"
#include "recording_view.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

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
      if (entry.is_regular_file() && entry.path().extension() == ".html") {
        inputs.push_back(entry.path());
      }
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(Regressions, EveryKeptInputHasOutputTextInEveryStyle) {
  const std::vector<fs::path> inputs = KeptInputs();
  if (inputs.empty()) GTEST_SKIP() << "no input has broken the engine yet: " << kRegressions;
  for (const fs::path& input : inputs) {
    fs::path expected = input;
    expected.replace_extension(".expected");
    for (const char* style : {"tab", "comma", "quote-all", "quote-alpha"}) {
      SCOPED_TRACE(input.filename().string() + " in " + style);
      ASSERT_TRUE(fs::is_directory(expected / style)) << "no expected files";
      for (const auto& file : fs::directory_iterator(expected / style)) {
        if (file.path().filename() == "entries") continue;
        EXPECT_TRUE(IsOutputFile(ReadFile(file.path()))) << file.path().filename();
      }
    }
  }
}

TEST(Regressions, CleaningEveryKeptInputGivesOutputText) {
  for (const fs::path& input : KeptInputs()) {
    std::string text = ReadFile(input);
    ClearTextInPlace(text);
    EXPECT_TRUE(IsOutputText(text)) << input.filename();
  }
}

}  // namespace
}  // namespace nimbrell
