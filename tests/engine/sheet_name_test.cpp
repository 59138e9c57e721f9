// The names a workbook's worksheets get from their tables' captions.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "output/sheet_name.h"

namespace nimbrell {
namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(SheetName, CaptionsBecomeNamesASpreadsheetTakes) {
  const std::string umlaut = "\xC3\xBC";         // ü
  const std::string emoji = "\xF0\x9F\x98\x80";  // 😀, two UTF-16 units
  const struct {
    std::string caption;
    std::int64_t tableNo;
    std::string name;
  } kCases[] = {
      {"Prices", 1, "Prices"},
      {"  Sales\n\t figures\xC2\xA0"
       "2024  ",
       1, "Sales figures 2024"},
      {"Q1: [draft] a/b\\c*?", 1, "Q1_ _draft_ a_b_c__"},
      {"'Quoted'", 1, "Quoted"},
      {"' 'x' '", 1, "x"},
      {"", 7, "Table 7"},
      {" \t\r\n", 2, "Table 2"},
      {"''", 3, "Table 3"},
      {Repeat("a", 40), 1, Repeat("a", 31)},
      {Repeat(umlaut, 40), 1, Repeat(umlaut, 31)},    // 31 units, 62 bytes
      {Repeat("a", 30) + emoji, 1, Repeat("a", 30)},  // the cut would split it
      {Repeat("a", 29) + emoji, 1, Repeat("a", 29) + emoji},
      {Repeat("a", 30) + "'b", 1, Repeat("a", 30)},  // no apostrophe left at the end
      {Repeat("a", 30) + " b", 1, Repeat("a", 30)},
      {"x\xFFy", 1, "x\xEF\xBF\xBDy"},
      {"x\xEF\xBF\xBF", 1, "x\xEF\xBF\xBD"},  // U+FFFF: not in XML  // a stray byte: U+FFFD
  };
  for (const auto& [caption, tableNo, name] : kCases) {
    EXPECT_EQ(SheetName(caption, tableNo), name) << caption;
  }
}

TEST(SheetName, NamesOfOneWorkbookDifferInMoreThanCase) {
  const std::string long31 = Repeat("n", 31);
  const struct {
    std::string caption;
    std::int64_t tableNo;
    std::string name;
  } kTaken[] = {
      {"Results", 1, "Results"},
      {"RESULTS", 2, "RESULTS (2)"},
      {"results", 3, "results (3)"},
      {"Results (4)", 4, "Results (4)"},
      {"Results", 5, "Results (5)"},  // " (4)" was taken as a caption
      {"history", 6, "history (2)"},  // kept by the spreadsheet
      {"", 7, "Table 7"},
      {"table 7", 8, "table 7 (2)"},
      {"\xC3\x84rger", 9, "\xC3\x84rger"},       // Ärger
      {"\xC3\xA4RGER", 10, "\xC3\xA4RGER (2)"},  // äRGER
      {long31, 11, long31},
      {long31, 12, Repeat("n", 27) + " (2)"},  // cut to leave room
      {Repeat("n", 26) + " nnnn", 13, Repeat("n", 26) + " nnnn"},
      {Repeat("n", 26) + " nnnn", 14, Repeat("n", 26) + " (2)"},  // no space before " ("
  };
  SheetNames names;
  for (const auto& [caption, tableNo, name] : kTaken) {
    EXPECT_EQ(names.Take(caption, tableNo), name) << caption;
  }
}

}  // namespace
}  // namespace nimbrell
