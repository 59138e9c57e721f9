// How wide a worksheet's columns are made: from the longest text of each,
// in characters as a screen shows them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "output/column_widths.h"

namespace nimbrell {
namespace {

TEST(TextWidth, CountsCharactersAsAScreenShowsThem) {
  const struct {
    std::string text;
    std::uint32_t width;
  } kCases[] = {
      {"", 0},
      {"Price", 5},
      {"caf\xC3\xA9", 4},                                       // é is one character of two bytes
      {"cafe\xCC\x81", 4},                                      // a combining accent takes none
      {"\xE6\x9D\xB1\xE4\xBA\xAC", 4},                          // 東京: two wide characters
      {"\xED\x95\x9C\xEA\xB8\x80", 4},                          // 한글
      {"\xEF\xBC\xA1", 2},                                      // a fullwidth A
      {"\xF0\x9F\x98\x80", 2},                                  // an emoji
      {"\xF0\xA0\x80\x8B", 2},                                  // a CJK ideograph past U+FFFF
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", 6},  // Москва
      {"short\nmuch longer line\nmid", 16},                     // the longest line counts
      {"bad\xFF\xFE", 5},                                       // a stray byte takes one
      {"\xE6\x9D", 2},              // so does a cut sequence's each byte
      {std::string(100, 'x'), 60},  // no more than the limit
  };
  for (const auto& [text, width] : kCases) EXPECT_EQ(TextWidth(text, 60), width) << text;
}

TEST(ColumnWidths, AColumnIsAsWideAsItsLongestTextUpToALimit) {
  ColumnWidths widths;
  widths.Note(0, "id", false);
  widths.Note(1, "a rather longer heading", true);
  widths.Note(1, "short", false);
  widths.Note(2, std::string(20, 'x'), false);
  widths.Note(2, std::string(12, 'y'), false);
  widths.Note(4, std::string(500, 'z'), false);
  EXPECT_EQ(widths.columns(), 5U);
  EXPECT_EQ(widths.width(0), ColumnWidths::kStandardWidth);  // a short column keeps it
  EXPECT_DOUBLE_EQ(widths.width(1), 23 * 1.1 + 1);           // bold is wider
  EXPECT_DOUBLE_EQ(widths.width(2), 21);
  EXPECT_EQ(widths.width(3), ColumnWidths::kStandardWidth);  // no text at all
  EXPECT_DOUBLE_EQ(widths.width(4), ColumnWidths::kMaxWidth + 1);
  EXPECT_EQ(widths.width(9), ColumnWidths::kStandardWidth);
  widths.Clear();
  EXPECT_EQ(widths.columns(), 0U);
}

}  // namespace
}  // namespace nimbrell
