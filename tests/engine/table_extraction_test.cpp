#include "classic/table_extraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "classic/doc_text.h"
#include "classic/table_isolation.h"
#include "recording_view.h"
#include "table_entry.h"
#include "table_files.h"
#include "test_names.h"
#include "whole_text.h"

namespace nimbrell {
namespace {

using test_support::EntryParts;
using test_support::EntryText;
using test_support::PartsOfEntry;
using test_support::TableFiles;
using test_support::WrittenTable;

struct Extracted {
  WrittenTable written;
  std::string caption;
  std::int64_t maxCols;
};

// One table extracted through a writer, as a run extracts it, with the
// caption and the column count its entry shows.
Extracted Extract(const std::string& tableText, SeparatorMode mode) {
  TableFiles files(mode);
  TableExtraction extraction(mode == SeparatorMode::Tab ? '\t' : ',', [mode] { return mode; });
  const WrittenTable written =
      files.Write([&](TableWriter& writer) { extraction.ExtractTable(tableText, writer); });
  const EntryParts shown = PartsOfEntry(written.entry, written.fileName);
  return {written, shown.caption, shown.columns};
}

// The fruit page's table, and its file in each separator style as the
// fixture pair tests/fixtures/fruit.html, fruit.expected/STYLE/ holds it.
std::string FruitTable() {
  DocText doc = test_support::DocTextOf(
      test_support::DocTextFromBytes(test_support::ReadFile(NIMBRELL_FIXTURES "/fruit.html")));
  return std::string(TableIsolation(doc).IsolateNextTable().tableText);
}

std::vector<std::string> ExpectedFruitLines(const char* style) {
  const std::string file = test_support::ReadFile(std::filesystem::path(NIMBRELL_FIXTURES) /
                                                  "fruit.expected" / style / "fruit01.txt");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(file.substr(at, end - at));
  }
  return lines;
}

TEST(TableExtraction, WritesCaptionRowsAndSpansInEveryMode) {
  const std::pair<SeparatorMode, const char*> styles[] = {
      {SeparatorMode::Tab, "tab"},
      {SeparatorMode::Comma, "comma"},
      {SeparatorMode::CommaAllQuote, "quote-all"},
      {SeparatorMode::CommaAlphaQuote, "quote-alpha"},
  };
  const std::string table = FruitTable();
  for (const auto& [mode, style] : styles) {
    SCOPED_TRACE(style);
    const std::vector<std::string> lines = ExpectedFruitLines(style);
    ASSERT_EQ(lines.size(), 4u);
    const Extracted result = Extract(table, mode);
    EXPECT_EQ(result.written.lines, lines);
    EXPECT_EQ(result.caption, lines[0]);
    const std::string& file = result.written.fileName;
    const std::vector<std::string> shown = {EntryText(1, 3, file, lines[0]),
                                            EntryText(2, 3, file, lines[0]),
                                            EntryText(3, 3, file, lines[0])};
    EXPECT_EQ(result.written.shown, shown);
  }
}

struct LinesCase {
  const char* name;
  std::string table;
  SeparatorMode mode;
  std::vector<std::string> lines;
  std::string caption;
  std::int64_t maxCols;
};

class ExtractionRules : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ExtractionRules, GiveTheseLines) {
  const LinesCase& c = GetParam();
  const Extracted result = Extract(c.table, c.mode);
  const WrittenTable& written = result.written;
  EXPECT_EQ(written.lines, c.lines);
  EXPECT_EQ(result.caption, c.caption);
  EXPECT_EQ(result.maxCols, c.maxCols);
  // The file holds one line per row after the caption line, when there is
  // one, and the entry counts every row.
  const auto rows = static_cast<std::size_t>(written.rowsHandedOver);
  EXPECT_TRUE(written.lines.size() == rows || written.lines.size() == rows + 1);
  if (rows > 0) {
    EXPECT_EQ(written.entry,
              EntryText(written.rowsHandedOver, c.maxCols, written.fileName, c.caption));
  }
}

constexpr SeparatorMode kTab = SeparatorMode::Tab;
constexpr SeparatorMode kComma = SeparatorMode::Comma;
constexpr SeparatorMode kAll = SeparatorMode::CommaAllQuote;
constexpr SeparatorMode kAlpha = SeparatorMode::CommaAlphaQuote;

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractionRules,
    ::testing::Values(
        LinesCase{"empty table", "", kTab, {}, "", 0},
        LinesCase{"no rows at all", " just text ", kTab, {}, "", 0},
        LinesCase{"the first cell stands in for the caption",
                  "<tr><td>First</td><td>b</td></tr>",
                  kTab,
                  {"First\tb"},
                  "First",
                  2},
        LinesCase{"an empty caption element gives no caption line",
                  "<caption></caption><tr><td>c1</td></tr>",
                  kTab,
                  {"c1"},
                  "c1",
                  1},
        LinesCase{"a caption without its closing tag gives none",
                  "<caption>x<tr><td>c1</td></tr>",
                  kTab,
                  {"c1"},
                  "c1",
                  1},
        LinesCase{"a caption of tags only is an empty line",
                  "<caption><b></b></caption><tr><td>c1</td></tr>",
                  kTab,
                  {"", "c1"},
                  "c1",
                  1},
        LinesCase{"an empty caption quoted holds two quotation marks",
                  "<caption><b></b></caption><tr><td>c1</td></tr>",
                  kAll,
                  {"\"\"", "\"c1\""},
                  "\"\"",
                  1},
        LinesCase{"a caption of digits in bold stays unquoted, the cell is quoted",
                  "<caption><b>42</b></caption><tr><td><b>42</b></td></tr>",
                  kAlpha,
                  {"42", "\"42\""},
                  "42",
                  1},
        LinesCase{"a cell holding nbsp only is a quoted blank",
                  "<tr><td>&nbsp;</td></tr>",
                  kAlpha,
                  {"\" \""},
                  "\" \"",
                  1},
        LinesCase{"cells before the first row tag form row 1",
                  "<th>H1</th><th>H2</th><tr><td>a</td><td>b</td></tr>",
                  kTab,
                  {"H1\tH2", "a\tb"},
                  "H1",
                  2},
        LinesCase{"cells right at the start without any row tag form one row",
                  "<td>a</td><td>b</td>",
                  kTab,
                  {"a\tb"},
                  "a",
                  2},
        LinesCase{"cells later without any row tag give no row", "  x<td>a</td>", kTab, {}, "", 0},
        LinesCase{"a THEAD makes an empty first row",
                  "<thead><tr><th>H</th></tr></thead><tr><td>d</td></tr>",
                  kTab,
                  {"", "H", "d"},
                  "",
                  1},
        LinesCase{"a data cell then a header cell",
                  "<tr><td>d</td><th>h</th></tr>",
                  kTab,
                  {"d\th"},
                  "d",
                  2},
        LinesCase{"a row without cells is an empty line",
                  "<tr><td>a</td></tr><tr></tr><tr><td>b</td></tr>",
                  kTab,
                  {"a", "", "b"},
                  "a",
                  1},
        LinesCase{"a missing closing tag ends the row",
                  "<tr><td>a</td><td>b<td>c</td></tr>",
                  kTab,
                  {"a\tbc"},
                  "a",
                  2},
        LinesCase{"a first cell without its closing tag gives an empty line",
                  "<tr><td>a</tr><tr><td>b</td></tr>",
                  kTab,
                  {"", "b"},
                  "",
                  1},
        LinesCase{"a closing tag of the other kind does not close a cell",
                  "<tr><td>a</th><td>b</td></tr>",
                  kTab,
                  {"ab"},
                  "ab",
                  1},
        LinesCase{"an opening cell tag without > ends the row",
                  "<tr><td>a</td><td x</tr><tr><td>b</td></tr>",
                  kTab,
                  {"a", "b"},
                  "a",
                  1},
        LinesCase{"a row's end tag is missing: the next row starts it",
                  "<tr><td>a</td><tr><td>b</td></tr>",
                  kTab,
                  {"a", "b"},
                  "a",
                  1},
        LinesCase{"rows end at </TR whatever follows",
                  "<tr><td>a</td></trx><tr><td>b</td>",
                  kTab,
                  {"a", "b"},
                  "a",
                  1},
        LinesCase{"a taken first slot adds nothing; later ones a TAB before the separator",
                  "<tr><td rowspan=2>A</td><td>B</td><td rowspan=2>C</td></tr>"
                  "<tr><td>b</td></tr><tr><td>x</td><td>y</td><td>z</td></tr>",
                  kComma,
                  {"A,B,C", ",b\t", "x,y,z"},
                  "A",
                  3},
        LinesCase{"span values are one digit",
                  "<tr><td colspan=12>a</td><td colspan=\"3\">b</td>"
                  "<td COLSPAN=3>c</td><td colspan = 3>d</td></tr>",
                  kTab,
                  {"a\tb\tc\t\t\td"},
                  "a",
                  4},
        LinesCase{"a row span reaching past the last row has no further effect",
                  "<tr><td rowspan=9>a</td></tr>",
                  kTab,
                  {"a"},
                  "a",
                  1},
        LinesCase{"a row span waits for a row that reaches its slot",
                  "<tr><td>a</td><td rowspan=2>b</td></tr><tr></tr><tr><td>c</td><td>d</td></tr>",
                  kTab,
                  {"a\tb", "", "c\t\td"},
                  "a",
                  3},
        LinesCase{"the caption cell is cleaned twice",
                  "<tr><td>&amp;lt;</td><td>&amp;lt;</td></tr>",
                  kTab,
                  {"<\t&lt;"},
                  "&lt;",
                  2},
        LinesCase{"tags may span cells: the line is cleaned whole",
                  "<tr><td>a</td><td>x<y</td><td>z>w</td></tr>",
                  kTab,
                  {"a\txw"},
                  "a",
                  3},
        LinesCase{"commas and quotes in items are not escaped",
                  "<tr><td>a,\"b\"</td></tr>",
                  kAll,
                  {"\"a,\"b\"\""},
                  "\"a,\"b\"\"",
                  1},
        LinesCase{"non-ASCII letters count for quoting",
                  "<tr><td>1</td><td>\xC3\xA9</td></tr>",
                  kAlpha,
                  {"1,\" \""},
                  "1",
                  2},
        LinesCase{"a multi-byte character after <TR is stepped over whole",
                  "<TR\xC3\xA9<td>a</td></tr>",
                  kTab,
                  {"a"},
                  "a",
                  1},
        LinesCase{"three characters from the start bound a first row without row tag",
                  "\xC3\xA9\xC3\xA9<td>a</td>",
                  kTab,
                  {"a"},
                  "a",
                  1}),
    [](const ::testing::TestParamInfo<LinesCase>& info) {
      return test_support::CaseName(info.param.name);
    });

TEST(TableExtraction, RowsAndSlotsHaveNoFixedLimit) {
  std::string wide = "<tr>";
  for (int i = 0; i < 1500; ++i) wide += "<td>" + std::to_string(i % 10) + "</td>";
  const Extracted row = Extract(wide, kTab);
  ASSERT_EQ(row.written.lines.size(), 1u);
  EXPECT_EQ(row.maxCols, 1500);
  EXPECT_EQ(row.written.lines[0].size(), 1500u * 2 - 1);

  std::string tall;
  for (int i = 0; i < 100005; ++i) tall += "<tr><td>r</td></tr>";
  EXPECT_EQ(Extract(tall, kTab).written.lines.size(), 100005u);
}

TEST(TableExtraction, QuotingFollowsAModeChangeDuringTheTable) {
  int modeReads = 0;  // caption, first cell, then the switch
  TableExtraction extraction(',', [&modeReads] { return ++modeReads < 3 ? kAll : kComma; });
  const WrittenTable written = TableFiles().Write([&](TableWriter& writer) {
    extraction.ExtractTable("<caption>c</caption><tr><td>a</td><td>b</td><td>d</td></tr>", writer);
  });
  EXPECT_EQ(written.lines, (std::vector<std::string>{"\"c\"", "\"a\",b,d"}));
}

TEST(TableExtraction, RemembersTheLastRowAndCellAcrossTables) {
  TableFiles files(kAll);
  TableExtraction extraction(',', [] { return kAll; });
  auto extract = [&](std::string_view table) {
    files.Write([&](TableWriter& writer) { extraction.ExtractTable(table, writer); });
  };
  extract("<tr><td>a</td></tr><tr><td>b</td><td>c</td></tr>");
  EXPECT_EQ(extraction.last_taken().rowText, "<td>b</td><td>c</td>");
  EXPECT_EQ(extraction.last_taken().cellText, "\"c\"");
  extract("no rows");
  EXPECT_EQ(extraction.last_taken().cellText, "\"c\"");
  extract("<tr><td>&amp;x</td></tr>");
  EXPECT_EQ(extraction.last_taken().cellText, "\"&x\"");  // the caption cell, cleaned
}

}  // namespace
}  // namespace nimbrell

namespace nimbrell {
namespace {

TEST(TableExtraction, KeepsOnlyTheStartOfAGiantRowForTheFailureMessage) {
  TableExtraction extraction('\t', [] { return SeparatorMode::Tab; });
  const std::string big(100000, 'x');
  const WrittenTable written = test_support::TableFiles().Write([&](TableWriter& writer) {
    extraction.ExtractTable("<tr><td>a</td><td>" + big + "</td></tr>", writer);
  });
  const LastTaken taken = extraction.last_taken();
  EXPECT_EQ(taken.cellText, big.substr(0, 65536) + "...");
  EXPECT_EQ(taken.rowText.substr(0, 18), "<td>a</td><td>xxxx");
  EXPECT_EQ(taken.rowText.size(), 65536u + 3);
  EXPECT_EQ(written.lines, std::vector<std::string>{"a\t" + big});
}

}  // namespace
}  // namespace nimbrell
