// A page's links in its workbook, through a whole run: which cells become
// hyperlinks, and to what.

#include <gtest/gtest.h>

#include <string>

#include "nimbrell/convert.h"
#include "recording_view.h"
#include "workbook_reading.h"

namespace nimbrell {
namespace {

using test_support::CellXml;
using test_support::ElementText;
using test_support::RecordingView;
using test_support::TempDir;
using test_support::WorkbookPart;
using test_support::WriteFile;

// A link around an image alone gives its cell no text: the cell is the
// hyperlink, showing its URL; a link that is not live leaves it empty.
TEST(WorkbookLinks, ACellOfALinkedImageIsAHyperlink) {
  TempDir dir;
  const std::string input = dir.str() + "/page.html";
  WriteFile(input,
            "<base href=https://h.example/><table>"
            "<tr><td><a href='Big Pic.html'><img src=i.png></a><td>a"
            "<tr><td><a href='javascript:go()'><img src=j.png></a><td>b</table>");
  RunOptions options;
  options.reading = TableReading::Grid;
  options.gridFormat = GridFormat::Workbook;
  options.keepLinks = true;
  RecordingView view;
  ASSERT_EQ(ConvertDocument(input, dir.str(), view, options), RunOutcome::Finished);
  const std::string book = dir.str() + "/page.xlsx";
  const std::string sheet = WorkbookPart(book, "xl/worksheets/sheet1.xml");
  const std::string rels = WorkbookPart(book, "xl/worksheets/_rels/sheet1.xml.rels");
  EXPECT_NE(sheet.find("<hyperlink ref=\"A1\""), std::string::npos);
  EXPECT_EQ(ElementText(CellXml(sheet, "A1"), "t"), "https://h.example/Big%20Pic.html");
  EXPECT_NE(rels.find("Target=\"https://h.example/Big%20Pic.html\""), std::string::npos);
  EXPECT_EQ(sheet.find("<hyperlink ref=\"A2\""), std::string::npos);
  EXPECT_EQ(CellXml(sheet, "A2"), "");
}

}  // namespace
}  // namespace nimbrell
