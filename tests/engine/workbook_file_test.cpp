// Workbooks as a spreadsheet reads them: each is written into a fresh
// folder and its parts are read back out of the ".xlsx".

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "output/workbook_file.h"
#include "recording_view.h"
#include "table/run_failure.h"
#include "workbook_reading.h"

namespace nimbrell {
namespace {

using test_support::CellXml;
using test_support::ElementText;
using test_support::IsBold;
using test_support::SheetNamesOf;
using test_support::TempDir;
using test_support::WorkbookPart;

// Writes small workbooks through WorkbookFile, closes them, and reads the XML parts inside the
// finished file to check what a spreadsheet would see. A workbook takes its content in a fixed
// order: BeginSheet, then the rows of that sheet from the top, then the next sheet, and at last
// Close, after which the parts can be read. Tables of cases drive the first tests, walked once to
// write and, where cells are checked, again in the same order to compare, so a case's position
// gives its row or sheet number. The last tests cover the size limits, a failing Close and a
// workbook dropped without one.
constexpr std::string_view kFirstSheet = "xl/worksheets/sheet1.xml";

// A refused row fails the test, but ASSERT_TRUE returns from this helper only, so the calling test
// carries on. A row that is meant to be refused has to call the workbook's own WriteRow.
void WriteRow(WorkbookFile& workbook, std::vector<std::string_view> fields,
              std::vector<std::string_view> links = {}) {
  ASSERT_TRUE(workbook.WriteRow(fields, links));
}

// "B3": written without "literal" + string, which GCC 12 warns about.
std::string Ref(const char* column, int row) {
  std::string ref(column);
  ref += std::to_string(row);
  return ref;
}

// The closing quote belongs to the search text: without it "A1" would also be found in a link on
// "A10".
bool HasLink(const std::string& sheet, const std::string& ref) {
  return sheet.find("<hyperlink ref=\"" + ref + "\"") != std::string::npos;
}

TEST(WorkbookFile, CellsHoldNumbersTextsAndLiveLinks) {
  enum class Kind { Number, Text, Link, None };
  const std::string longText(40000, 'x');
  const struct {
    std::string field;
    std::string link;
    Kind kind;
    std::string shown;
  } kCases[] = {
      {"12.5", "", Kind::Number, "12.5"},
      {"-3", "", Kind::Number, "-3"},
      {"0", "", Kind::Number, "0"},
      {"123456789012345", "", Kind::Number, "123456789012345"},
      {"1234567890123456", "", Kind::Text, "1234567890123456"},
      {"007", "", Kind::Text, "007"},
      {"1,234", "", Kind::Number, "1234"},  // shown by its format (see the number formats)
      {"12.50", "", Kind::Number, "12.5"},
      {"1,23", "", Kind::Text, "1,23"},
      {"1e5", "", Kind::Text, "1e5"},
      {".5", "", Kind::Text, ".5"},
      {"+1", "", Kind::Text, "+1"},
      {" 1", "", Kind::Text, " 1"},
      {"-0", "", Kind::Text, "-0"},
      {"R&D <1>", "", Kind::Text, "R&amp;D &lt;1&gt;"},
      {longText, "", Kind::Text, longText.substr(0, 32767)},
      {"bad\xFF", "", Kind::Text, "bad\xEF\xBF\xBD"},  // a stray byte would spoil the sheet
      {"", "", Kind::None, ""},
      {"Home", "https://example.org/home", Kind::Link, "Home"},
      {"Write", "MAILTO:someone@example.org", Kind::Link, "Write"},
      {"42", "http://example.org/42", Kind::Link, "42"},
      {"Run", "javascript:run()", Kind::Text, "Run"},
      {"7", "file:///etc/passwd", Kind::Number, "7"},
      {"Long", "https://example.org/" + std::string(3000, 'a'), Kind::Text, "Long"},
      {"Odd", "https://example.org/\x01", Kind::Text, "Odd"},
      // A cell without text shows its live link, as its CSV field does.
      {"", "https://example.org/empty", Kind::Link, "https://example.org/empty"},
      {"", "javascript:run()", Kind::None, ""},
  };
  TempDir dir;
  const std::string path = dir.str() + "/cells.xlsx";
  WorkbookFile workbook(path);
  workbook.BeginSheet("Cells", 1, 0);
  for (const auto& test : kCases) WriteRow(workbook, {test.field}, {test.link});
  workbook.Close();

  const std::string sheet = WorkbookPart(path, std::string(kFirstSheet));
  const std::string links = WorkbookPart(path, "xl/worksheets/_rels/sheet1.xml.rels");
  int row = 0;
  for (const auto& [field, link, kind, shown] : kCases) {
    const std::string ref = Ref("A", ++row);
    const std::string cell = CellXml(sheet, ref);
    SCOPED_TRACE(ref + ": " + field.substr(0, 20) + " " + link.substr(0, 30));
    EXPECT_EQ(HasLink(sheet, ref), kind == Kind::Link);
    if (kind == Kind::Link) {
      EXPECT_NE(links.find("Target=\"" + link + "\""), std::string::npos);
    }
    if (kind == Kind::None) {
      EXPECT_EQ(cell, "");
    } else if (kind == Kind::Number) {
      EXPECT_EQ(cell.find("inlineStr"), std::string::npos);
      EXPECT_EQ(ElementText(cell, "v"), shown);
    } else {
      EXPECT_NE(cell.find("t=\"inlineStr\""), std::string::npos);
      EXPECT_EQ(ElementText(cell, "t"), shown);
    }
  }
}

// A name holds at most 31 characters, counted as characters and not as bytes: twenty umlauts take
// 40 bytes and stay whole, and thirty "a" plus an umlaut fill the limit, so the "b" is dropped.
// The first caption is cut after its 31st character, a blank, which goes as well. "TOTALS" clashes
// with "Totals" because case is ignored, and an empty caption takes the table number, here 5.
TEST(WorkbookFile, WorksheetsAreNamedFromTheirCaptions) {
  std::string twentyUmlauts;  // 40 bytes, 20 characters
  for (int i = 0; i < 20; ++i) twentyUmlauts += "\xC3\xBC";
  const struct {
    std::string caption;
    std::string name;
  } kSheets[] = {
      {"Prices per region and quarter, 2020 to 2024", "Prices per region and quarter,"},
      {"Q1/Q2: [draft]?", "Q1_Q2_ _draft__"},
      {"Totals", "Totals"},
      {"TOTALS", "TOTALS (2)"},
      {"", "Table 5"},
      {twentyUmlauts, twentyUmlauts},
      {std::string(30, 'a') + "\xC3\xBC" + "b", std::string(30, 'a') + "\xC3\xBC"},
      {"R&D", "R&D"},
  };
  TempDir dir;
  const std::string path = dir.str() + "/names.xlsx";
  WorkbookFile workbook(path);
  std::vector<std::string> expected;
  std::int64_t tableNo = 0;
  for (const auto& [caption, name] : kSheets) {
    workbook.BeginSheet(caption, ++tableNo, 0);
    EXPECT_EQ(workbook.sheet_name(), name) << caption;
    WriteRow(workbook, {"x"});
    // The name is checked twice: sheet_name() gives it plain, while the workbook part holds it as
    // XML, where "&" is written "&amp;".
    expected.push_back(name == "R&D" ? "R&amp;D" : name);
  }
  workbook.Close();
  EXPECT_EQ(SheetNamesOf(WorkbookPart(path, "xl/workbook.xml")), expected);
}

// The three columns are a text, a number and a link, so bold is checked for each kind of cell.
// With two head rows out of two, both rows are bold but no pane is frozen.
TEST(WorkbookFile, HeadRowsAreBoldAndFrozenAboveTheRest) {
  const struct {
    std::int64_t headRows;
    int rows;
    std::string pane;  // "" for none
  } kSheets[] = {
      {1, 3, "ySplit=\"1\""},
      {2, 3, "ySplit=\"2\""},
      {0, 3, ""},
      {2, 2, ""},  // nothing below the head to scroll
  };
  TempDir dir;
  const std::string path = dir.str() + "/head.xlsx";
  WorkbookFile workbook(path);
  for (const auto& [headRows, rows, pane] : kSheets) {
    // The four sheets share one caption and table number, so they are told apart afterwards by
    // their position, sheet1.xml to sheet4.xml.
    workbook.BeginSheet("Head", 1, headRows);
    for (int row = 0; row < rows; ++row) {
      WriteRow(workbook, {"name", "1", "site"}, {"", "", "https://example.org/"});
    }
  }
  workbook.Close();
  const std::string styles = WorkbookPart(path, "xl/styles.xml");
  int sheetNo = 0;
  for (const auto& [headRows, rows, pane] : kSheets) {
    const std::string sheet =
        WorkbookPart(path, "xl/worksheets/sheet" + std::to_string(++sheetNo) + ".xml");
    SCOPED_TRACE("sheet " + std::to_string(sheetNo));
    EXPECT_EQ(sheet.find("state=\"frozen\"") != std::string::npos, !pane.empty());
    if (!pane.empty()) {
      EXPECT_NE(sheet.find(pane), std::string::npos);
    }
    for (int row = 1; row <= rows; ++row) {
      for (const char* column : {"A", "B", "C"}) {
        const std::string cell = CellXml(sheet, Ref(column, row));
        EXPECT_EQ(IsBold(styles, cell), row <= headRows) << cell;
      }
      EXPECT_TRUE(HasLink(sheet, Ref("C", row)));
    }
  }
}

// A sheet ends at column XFD, the 16384th, and at row 1048576, and holds 65530 links. What goes
// beyond is treated differently: a surplus field is dropped and its row still succeeds, a surplus
// row is refused, and a surplus link leaves its text behind.
TEST(WorkbookFile, ASheetKeepsToTheLimitsOfASpreadsheet) {
  TempDir dir;
  const std::string path = dir.str() + "/limits.xlsx";
  WorkbookFile workbook(path);
  workbook.BeginSheet("Wide and long", 1, 0);
  // One field more than a sheet has columns, so the last would land in XFE1.
  const std::vector<std::string_view> wide(16385, "w");
  WriteRow(workbook, wide);
  // Rows without a field write nothing, but count.
  for (int row = 2; row < 1048576; ++row) WriteRow(workbook, {});
  // The loop stopped after row 1048575, which makes this the last row a sheet can take.
  WriteRow(workbook, {"last"});
  const std::string_view refused[] = {"refused"};
  EXPECT_FALSE(workbook.WriteRow(refused));
  // The full first sheet does not block the workbook: a new sheet counts its rows and links from
  // the start.
  workbook.BeginSheet("Links", 2, 0);
  const std::string_view link[] = {"https://example.org/"};
  for (int row = 0; row < 65531; ++row) WriteRow(workbook, {"site"}, {link[0]});
  workbook.Close();

  const std::string sheet = WorkbookPart(path, std::string(kFirstSheet));
  EXPECT_NE(CellXml(sheet, "XFD1"), "");
  EXPECT_EQ(CellXml(sheet, "XFE1"), "");
  EXPECT_EQ(ElementText(CellXml(sheet, "A1048576"), "t"), "last");
  EXPECT_EQ(sheet.find("refused"), std::string::npos);
  const std::string links = WorkbookPart(path, "xl/worksheets/sheet2.xml");
  EXPECT_TRUE(HasLink(links, "A65530"));
  EXPECT_FALSE(HasLink(links, "A65531"));
  EXPECT_EQ(ElementText(CellXml(links, "A65531"), "t"), "site");
}

// The <col> elements of a worksheet's XML, "" for none.
std::string ColumnsXml(const std::string& sheet) {
  const std::size_t start = sheet.find("<cols>");
  if (start == std::string::npos) return "";
  return sheet.substr(start, sheet.find("</cols>", start) + 7 - start);
}

// Each sheet's columns are as wide as their longest text (a head's bold
// one a tenth wider), no narrower than a spreadsheet's own and no wider
// than 60 characters and a margin; neighbours of one width share a <col>.
TEST(WorkbookFile, ColumnsAreAsWideAsTheirLongestText) {
  const std::string longText(200, 'x');
  // 東京都大阪府: six characters, each two wide.
  TempDir dir;
  const std::string path = dir.str() + "/widths.xlsx";
  WorkbookFile workbook(path);
  workbook.BeginSheet("First", 1, 1);
  WriteRow(workbook, {"id", "A heading of 24 letters.", "n", "", ""});
  WriteRow(workbook, {"1", "short", "12345678901234.5", "", longText});
  const std::string wide =
      "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE5\xA4\xA7\xE9\x98\xAA\xE5\xBA\x9C";
  WriteRow(workbook, {"2", "", "1,234,567,890.00", wide, longText});
  workbook.BeginSheet("Second", 2, 0);
  WriteRow(workbook, {"tiny", "", "Home"}, {"", "", "https://example.org/a/rather/long/address"});
  workbook.Close();

  // The library keeps a width as a whole number of pixels, and a margin:
  // 27.4 characters are 28.140625, 17 are 17.7109375.
  EXPECT_EQ(ColumnsXml(WorkbookPart(path, std::string(kFirstSheet))),
            "<cols>"
            "<col min=\"2\" max=\"2\" width=\"28.140625\" customWidth=\"1\"/>"
            "<col min=\"3\" max=\"3\" width=\"17.7109375\" customWidth=\"1\"/>"
            "<col min=\"4\" max=\"4\" width=\"13.7109375\" customWidth=\"1\"/>"
            "<col min=\"5\" max=\"5\" width=\"61.7109375\" customWidth=\"1\"/>"
            "</cols>");
  EXPECT_EQ(ColumnsXml(WorkbookPart(path, "xl/worksheets/sheet2.xml")), "");
}

// A text that a spreadsheet would read as a character's code reads back
// as it was, escaped once: by us for a code the text holds, by the library
// for a control character, never by both. A cell's limit cuts before an
// escape, not in it.
TEST(WorkbookFile, TextsThatLookLikeCharacterCodesReadBackAsTheyWere) {
  const std::string longText = "_x0041_" + std::string(32760, 'a');
  const struct {
    std::string field;
    std::string shown;
  } kCases[] = {
      {"_x000D_", "_x000D_"},
      {"a_x0041_b", "a_x0041_b"},
      {"_x005F_", "_x005F_"},
      {"_x00e9__x0009_", "_x00e9__x0009_"},
      {"line\rend", "line\rend"},
      {"_xABCD\x01", "_xABCD\x01"},
      {"_x00zz_ and _x12_", "_x00zz_ and _x12_"},
      {"<_x0026_&>", "<_x0026_&>"},
      {longText, "_x0041_" + std::string(32754, 'a')},
  };
  TempDir dir;
  const std::string path = dir.str() + "/codes.xlsx";
  WorkbookFile workbook(path);
  workbook.BeginSheet("Codes", 1, 0);
  for (const auto& test : kCases) WriteRow(workbook, {test.field});
  workbook.Close();

  const std::string sheet = WorkbookPart(path, std::string(kFirstSheet));
  int row = 0;
  for (const auto& [field, shown] : kCases) {
    const std::string ref = Ref("A", ++row);
    SCOPED_TRACE(ref + ": " + field.substr(0, 20));
    EXPECT_EQ(test_support::SpreadsheetText(CellXml(sheet, ref)), shown);
  }
}

// A row wider than a worksheet keeps its first 16,384 fields and says so.
TEST(WorkbookFile, ARowWiderThanASheetIsCutAndSaysSo) {
  TempDir dir;
  const std::string path = dir.str() + "/wide.xlsx";
  WorkbookFile workbook(path);
  workbook.BeginSheet("Wide", 1, 0);
  const std::vector<std::string_view> fits(16384, "x");
  WriteRow(workbook, fits);
  EXPECT_FALSE(workbook.columns_cut());
  const std::vector<std::string_view> wider(16385, "x");
  WriteRow(workbook, wider);
  EXPECT_TRUE(workbook.columns_cut());
  workbook.BeginSheet("Next", 2, 0);
  EXPECT_FALSE(workbook.columns_cut());
  workbook.Close();
  const std::string sheet = WorkbookPart(path, std::string(kFirstSheet));
  EXPECT_NE(CellXml(sheet, "XFD2"), "");
  EXPECT_EQ(CellXml(sheet, "XFE2"), "");
}

// The file is made with the workbook, so a folder that takes none fails
// before any row, in the system's words.
TEST(WorkbookFile, AMissingFolderFailsAtOnceNamingTheFile) {
  TempDir dir;
  const std::string path = dir.str() + "/missing/table.xlsx";
  try {
    WorkbookFile workbook(path, "out/table.xlsx");
    FAIL() << "the workbook was made";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(std::string(failure.what()), "No such file or directory: out/table.xlsx");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(WorkbookFile, AWorkbookNeverClosedLeavesNothingBehind) {
  TempDir dir;
  const std::string path = dir.str() + "/dropped.xlsx";
  {
    // The inner block ends the workbook's life without Close, so its destructor has run before the
    // folder is looked at.
    WorkbookFile workbook(path);
    workbook.BeginSheet("Dropped", 1, 1);
    WriteRow(workbook, {"a", "1"});
    WriteRow(workbook, {"b", "2"});
  }
  // Neither the workbook nor a temporary file of its sheet.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace nimbrell
