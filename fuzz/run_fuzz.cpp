// Fuzzes a whole conversion run: the document is written to a file, converted
// into a fresh output directory, and everything the run left is checked.
//
// Properties:
// - a readable file in a writable directory is always converted: the run
//   finishes (or stops where the view asked it to) and reports no failure;
// - the number of files written equals the number of entries, and each
//   entry names its file, numbered from 01 on;
// - every file holds only lines of TAB and codes 32 to 127, each ended by
//   CR LF, even after a stop;
// - a file holds one line per row its entry counts, plus at most a caption
//   line (a table cut short by a stop: at least one line per row counted);
// - the line counter counts up one by one;
// - on a small document converted in one mode, the files, the entries and
//   the last line count are byte for byte those of the slow literal model
//   that the differential test uses.
// The choices (from the input's last bytes) pick the separator mode, whether
// the user switches modes during the run, whether the run is stopped after
// some yields, and the spelling of the output directory.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "nimbrell/convert.h"
#include "properties.h"
#include "recording_view.h"
#include "reference_model.h"

namespace {

namespace fs = std::filesystem;
using namespace nimbrell;
using fuzz::Require;
using nimbrell::test_support::Described;
using nimbrell::test_support::ReadFile;
using nimbrell::test_support::RecordingView;
using nimbrell::test_support::TempDir;
using nimbrell::test_support::WriteFile;

// The model is slow; documents up to this size are compared with it.
constexpr std::size_t kCompareLimit = 2048;

std::string ExpectedFileName(std::size_t tableNo) {
  return "page" + std::string(tableNo < 10 ? "0" : "") + std::to_string(tableNo) + ".txt";
}

struct Entry {
  long long rows = -1;
  long long columns = -1;
  std::string fileName;
};

// "     3     2 - page01.txt = caption": the counts are right-aligned, or
// wider when they do not fit their fields.
Entry ParseEntry(const std::string& text) {
  Entry entry;
  std::istringstream in(text);
  std::string dash;
  in >> entry.rows >> entry.columns >> dash >> entry.fileName;
  Require(!in.fail() && dash == "-", "an entry has counts, a dash and the file name", text);
  return entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TempDir dir;
  const fs::path input = dir.path() / "page.html";
  const fs::path out = dir.path() / "out";

  fuzz::Choices choices(data, size);
  const unsigned char how = choices.Byte();
  const unsigned char stopAfter = choices.Byte();
  const std::string_view document = choices.Rest();
  WriteFile(input, std::string(document));
  fs::remove_all(out);
  fs::create_directory(out);

  const auto mode = static_cast<SeparatorMode>(how & 3);
  RecordingView view(mode);
  if (how & 4) view.stopAfterYields = 1 + stopAfter;
  if (how & 8) {
    view.onModeRead = [](RecordingView& v) {
      v.mode = static_cast<SeparatorMode>((static_cast<int>(v.mode) + 1) & 3);
    };
  }
  const std::string outputDir = (how & 16) ? out.string() + "/" : out.string();

  const RunOutcome outcome = ConvertDocument(input.string(), outputDir, view, RunOptions());

  Require(outcome == RunOutcome::Finished ||
              (outcome == RunOutcome::Stopped && view.stopAfterYields.has_value()),
          "a readable file is converted to the end or to the stop",
          view.reports.empty() ? std::string() : Described(view.reports.front()));
  Require(view.reports.empty(), "a run without a failure reports nothing");
  Require(view.busy == std::vector<bool>{true, false}, "the wait pointer is set and restored");
  Require(view.confirms.empty(), "an existing output directory needs no confirmation");
  for (std::size_t i = 0; i < view.lineCounts.size(); ++i) {
    Require(view.lineCounts[i] == static_cast<std::int64_t>(i) + 1, "lines are counted one by one");
  }

  std::size_t files = 0;
  for ([[maybe_unused]] const auto& file : fs::directory_iterator(out)) ++files;
  Require(files == view.entries.size(), "the number of files equals the number of entries");
  Require(view.fileNames.size() == view.entries.size(), "every entry has its file name");

  for (std::size_t i = 0; i < view.entries.size(); ++i) {
    const std::string& text = view.entries[i];
    Require(fuzz::IsOutputText(text), "an entry holds only TAB and codes 32 to 127", text);
    const Entry entry = ParseEntry(text);
    Require(entry.fileName == ExpectedFileName(i + 1) && view.fileNames[i] == entry.fileName,
            "tables are numbered in order from 01", text);
    const std::string bytes = ReadFile(out / entry.fileName);
    const auto lines = static_cast<long long>(fuzz::CheckOutputFile(bytes));
    // A table cut short by a stop may have written rows its entry does not
    // count yet: a long entry is refreshed only every so many rows.
    const bool cutShort = outcome == RunOutcome::Stopped && i + 1 == view.entries.size();
    Require(lines == entry.rows + 1 || (cutShort ? lines >= entry.rows : lines == entry.rows),
            "a file holds a line per row counted and at most one caption line", text);
  }

  if (outcome == RunOutcome::Finished && !view.onModeRead && document.size() <= kCompareLimit) {
    const reference::Result model = reference::ConvertBytes(document, "page", mode);
    Require(view.entries == model.entries && model.files.size() == model.entries.size(),
            "the entries are the model's", document);
    for (std::size_t i = 0; i < view.entries.size(); ++i) {
      Require(ReadFile(out / view.fileNames[i]) == model.files[i], "each file is the model's",
              document);
    }
    Require((view.lineCounts.empty() ? 0 : view.lineCounts.back()) == model.linesRead,
            "the last line count is the model's", document);
  }
  return 0;
}
