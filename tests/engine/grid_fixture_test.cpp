// The grid output on the pages under tests/fixtures/grid: each NAME.html is
// converted by a whole run and its files and entries compared
// byte for byte with NAME.expected/. The separator style is TAB unless
// NAME.expected/ holds one folder per style (tab, comma, quote-all,
// quote-alpha), each with its own files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "grid/grid_layout.h"
#include "grid/grid_tables.h"
#include "grid_reading.h"
#include "nimbrell/convert.h"
#include "recording_view.h"

namespace nimbrell {
namespace {

using test_support::ReadGridTables;

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::RecordingView;
using test_support::TempDir;
using test_support::WriteFile;

const fs::path kGridFixtures = fs::path(NIMBRELL_FIXTURES) / "grid";

const std::map<std::string, SeparatorMode> kStyles = {
    {"tab", SeparatorMode::Tab},
    {"comma", SeparatorMode::Comma},
    {"quote-all", SeparatorMode::CommaAllQuote},
    {"quote-alpha", SeparatorMode::CommaAlphaQuote},
};

// Converts the page with the grid output into dir, then writes the run's
// entries, one a line, into dir/entries. The run must not report anything.
void WriteGrid(const fs::path& page, SeparatorMode mode, const fs::path& dir) {
  RecordingView view(mode);
  EXPECT_EQ(ConvertDocument(page.string(), dir.string(), view, TableReading::Grid),
            RunOutcome::Finished);
  EXPECT_TRUE(view.reports.empty()) << view.reports.front();
  std::string entries;
  for (const std::string& entry : view.entries) entries += entry + "\n";
  WriteFile(dir / "entries", entries);
}

std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return files;
}

// Each page with the folders of expected files it is checked against.
std::vector<std::pair<fs::path, fs::path>> Cases() {
  std::vector<std::pair<fs::path, fs::path>> cases;
  for (const auto& entry : fs::directory_iterator(kGridFixtures)) {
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

TEST(GridFixtures, EveryPageGivesItsExpectedFilesAndEntries) {
  const auto cases = Cases();
  ASSERT_FALSE(cases.empty()) << kGridFixtures;
  for (const auto& [page, expected] : cases) {
    const std::string style = expected.filename().string();
    const SeparatorMode mode = kStyles.contains(style) ? kStyles.at(style) : SeparatorMode::Tab;
    SCOPED_TRACE(page.filename().string() + " against " + expected.string());
    TempDir out;
    WriteGrid(page, mode, out.path());
    ASSERT_TRUE(fs::is_directory(expected)) << "no expected files";
    const auto actual = FilesIn(out.path());
    const auto wanted = FilesIn(expected);
    for (const auto& [name, bytes] : wanted) {
      ASSERT_TRUE(actual.contains(name)) << name << " was not written";
      EXPECT_EQ(actual.at(name), bytes) << name;
    }
    for (const auto& [name, bytes] : actual) {
      EXPECT_TRUE(wanted.contains(name)) << name << " was written but not expected:\n" << bytes;
    }
  }
}

// Span values the pages cannot show without huge files.
TEST(GridSpans, ValuesFollowTheRulesForNonNegativeIntegers) {
  struct Case {
    const char* value;
    std::uint32_t colspan;
    std::uint32_t rowspan;
  };
  const Case cases[] = {
      {"", 1, 1},          {"3", 3, 3},          {" \t\n+4x", 4, 4},     {"0", 1, 0},
      {"-0", 1, 0},        {"-1", 1, 1},         {"+", 1, 1},           {"x2", 1, 1},
      {"1000", 1000, 1000}, {"1001", 1000, 1001}, {"65535", 1000, 65534},
      {"99999999999999999999999", 1000, 65534},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseColspan(c.value), c.colspan) << '"' << c.value << '"';
    EXPECT_EQ(ParseRowspan(c.value), c.rowspan) << '"' << c.value << '"';
  }
}

// The largest grid a cell can span is walked row by row: 65534 lines of
// 1000 fields, without the 65 million slots ever held at once.
TEST(GridSpans, TheLargestSpanStreamsItsRows) {
  std::int64_t rows = 0;
  bool allCovered = true;
  ReadGridTables("<table><tr><td colspan=5000 rowspan=70000>x</table>", [&](GridTable& table) {
    EXPECT_EQ(table.Width(), 1000);
    std::vector<std::string_view> fields;
    while (table.NextRow(fields)) {
      ++rows;
      allCovered = allCovered && fields.front() == "x" && fields.back() == "x";
    }
  });
  EXPECT_EQ(rows, 65534);
  EXPECT_TRUE(allCovered);
}

}  // namespace
}  // namespace nimbrell
