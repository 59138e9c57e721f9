// Cutting text to a length counted the way a spreadsheet counts it.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "output/utf16_prefix.h"

namespace nimbrell {
namespace {

TEST(Utf16Prefix, CountsUtf16UnitsAndNeverCutsInsideACharacter) {
  const struct {
    std::string text;
    std::size_t maxUnits;
    std::size_t bytes;
  } kCases[] = {
      {"abc", 5, 3},
      {"abc", 2, 2},
      {"abc", 0, 0},
      {"\xC3\xBC\xC3\xBC", 1, 2},  // ü: one unit, two bytes
      {"\xE2\x82\xAC"
       "x",
       1, 3},                       // €: one unit, three bytes
      {"a\xF0\x9F\x98\x80", 2, 1},  // 😀 needs two units
      {"a\xF0\x9F\x98\x80", 3, 5},
      {"\xFF\xFE"
       "a",
       2, 2},  // stray bytes: a unit each
      {"\xE2\x82"
       "a",
       3, 3},  // a sequence cut short
  };
  for (const auto& [text, maxUnits, bytes] : kCases) {
    EXPECT_EQ(Utf16PrefixLength(text, maxUnits), bytes) << text << " / " << maxUnits;
  }
}

}  // namespace
}  // namespace nimbrell
