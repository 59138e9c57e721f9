// A field that a spreadsheet would take for a formula if it were typed in
// ("=1+1", "@SUM(A1)", "+1", "-x") is the page's text: the workbook holds
// it as a text cell of exactly that text, never as a formula, in a head
// row, a body row and a linked cell alike.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "output/workbook_file.h"
#include "recording_view.h"
#include "workbook_reading.h"

namespace nimbrell {
namespace {

using test_support::CellXml;
using test_support::ElementText;
using test_support::TempDir;
using test_support::WorkbookPart;

TEST(WorkbookFormulaText, FormulaLikeFieldsStayTextCells) {
  const struct {
    std::string_view field;
    std::string_view link;
  } kCases[] = {
      {"=1+1", ""},
      {"@SUM(A1)", ""},
      {"+1", ""},
      {"-x", ""},
      {"=", ""},
      {"-1+2", ""},
      {"=SUM(A1:A3)", ""},
      {"@", ""},
      {"=1+1", "https://example.org/sum"},
      {"-x", "mailto:someone@example.org"},
  };
  TempDir dir;
  const std::string path = dir.str() + "/formulas.xlsx";
  WorkbookFile workbook(path);
  // The first two rows are head rows, written bold.
  workbook.BeginSheet("Formulas", 1, 2);
  for (const auto& [field, link] : kCases) {
    const std::vector<std::string_view> fields{field};
    const std::vector<std::string_view> links{link};
    ASSERT_TRUE(workbook.WriteRow(fields, links));
  }
  workbook.Close();

  const std::string sheet = WorkbookPart(path, "xl/worksheets/sheet1.xml");
  ASSERT_NE(sheet, "");
  EXPECT_EQ(sheet.find("<f"), std::string::npos);
  int row = 0;
  for (const auto& [field, link] : kCases) {
    std::string ref = "A";
    ref += std::to_string(++row);
    const std::string cell = CellXml(sheet, ref);
    SCOPED_TRACE(ref + ": " + std::string(field) + " " + std::string(link));
    EXPECT_NE(cell.find("t=\"inlineStr\""), std::string::npos) << cell;
    EXPECT_EQ(ElementText(cell, "t"), field);
  }
}

}  // namespace
}  // namespace nimbrell
