// Pages beside their expected output, under tests/fixtures/FOLDER: each
// NAME.html is converted by a whole run, with the reading the folder is for,
// and its files and entries compared byte for byte with NAME.expected/. The
// separator style is TAB unless NAME.expected/ holds one folder per style
// (tab, comma, quote-all, quote-alpha), each with its own files. A page is
// given to the run by its file name, from its folder, as a document that
// names its page shows it.
// tests/fixtures/README.md tells how to make a pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "expected_files.h"
#include "nimbrell/convert.h"
#include "recording_view.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;
using test_support::ExpectSameFiles;
using test_support::RecordingView;
using test_support::TempDir;
using test_support::WriteFile;

struct FixtureFolder {
  const char* name;
  TableReading reading;
  GridFormat format = GridFormat::Delimited;
  bool keepLinks = false;
};

// Every folder of pairs, with the reading its pages are converted by.
const FixtureFolder kFolders[] = {
    {"classic", TableReading::Classic},
    {"grid", TableReading::Grid},
    {"json", TableReading::Grid, GridFormat::Json},
    {"json-links", TableReading::Grid, GridFormat::Json, true},
    {"regressions", TableReading::Classic},
};

const std::map<std::string, SeparatorMode> kStyles = {
    {"tab", SeparatorMode::Tab},
    {"comma", SeparatorMode::Comma},
    {"quote-all", SeparatorMode::CommaAllQuote},
    {"quote-alpha", SeparatorMode::CommaAlphaQuote},
};

// Converts the page into dir, then writes the run's entries, one a line,
// into dir/entries. The run must not report anything.
void Convert(const fs::path& page, const FixtureFolder& folder, SeparatorMode mode,
             const fs::path& dir) {
  RecordingView view(mode);
  RunOptions options;
  options.reading = folder.reading;
  options.gridFormat = folder.format;
  options.keepLinks = folder.keepLinks;
  const fs::path before = fs::current_path();
  fs::current_path(page.parent_path());
  const RunOutcome outcome =
      ConvertDocument(page.filename().string(), fs::absolute(dir).string(), view, options);
  fs::current_path(before);
  EXPECT_EQ(outcome, RunOutcome::Finished);
  EXPECT_TRUE(view.reports.empty()) << test_support::Described(view.reports.front());
  WriteFile(dir / "entries", test_support::EntriesText(view));
}

// Each page of the folder with the folders of expected files it is checked
// against.
std::vector<std::pair<fs::path, fs::path>> Cases(const fs::path& folder) {
  std::vector<std::pair<fs::path, fs::path>> cases;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".html") continue;
    fs::path expected = entry.path();
    expected.replace_extension(".expected");
    bool perStyle = false;
    for (const auto& [style, mode] : kStyles) {
      if (fs::is_directory(expected / style)) {
        cases.emplace_back(entry.path(), expected / style);
        perStyle = true;
      }
    }
    if (!perStyle) cases.emplace_back(entry.path(), expected);
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

class FixturePairs : public testing::TestWithParam<FixtureFolder> {};

TEST_P(FixturePairs, EveryPageGivesItsExpectedFilesAndEntries) {
  const fs::path folder = fs::path(NIMBRELL_FIXTURES) / GetParam().name;
  const auto cases = Cases(folder);
  ASSERT_FALSE(cases.empty()) << folder;
  for (const auto& [page, expected] : cases) {
    const std::string style = expected.filename().string();
    const SeparatorMode mode = kStyles.contains(style) ? kStyles.at(style) : SeparatorMode::Tab;
    SCOPED_TRACE(page.filename().string() + " against " + expected.string());
    TempDir out;
    Convert(page, GetParam(), mode, out.path());
    ASSERT_TRUE(fs::is_directory(expected)) << "no expected files";
    ExpectSameFiles(out.path(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, FixturePairs, testing::ValuesIn(kFolders),
                         [](const testing::TestParamInfo<FixtureFolder>& info) {
                           // A test's name holds letters, digits and "_" only.
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace nimbrell
