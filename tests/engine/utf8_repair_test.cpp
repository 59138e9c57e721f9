// Bytes made well-formed UTF-8: a page's by a browser's rule, a name's or a
// field's in the outputs by one U+FFFD a stray byte.

#include <gtest/gtest.h>

#include <string>

#include "output/json_text.h"
#include "text/utf8_repair.h"

namespace nimbrell {
namespace {

// Runs tables of ill-formed and well-formed bytes through the repair, the search for the first
// byte to repair, and the JSON string writer. The expected strings spell each replacement with
// this mark, so a wrong count of marks fails as surely as a wrong place.
const std::string kMark = "\xEF\xBF\xBD";  // U+FFFD

TEST(Utf8Repair, EachByteOrEachMaximalPart) {
  const struct {
    std::string bytes;
    std::string eachByte;
    // E2 82 begins a valid three-byte character, so its two bytes are one maximal part and give
    // one mark. ED A0 can begin none, so each byte of the surrogate gets its own mark and both
    // columns agree.
    std::string maximalPart;
  } kCases[] = {
      {"plain \xC3\xBC\xE2\x82\xAC", "plain \xC3\xBC\xE2\x82\xAC", "plain \xC3\xBC\xE2\x82\xAC"},
      {"a\xFF"
       "b",
       "a" + kMark + "b", "a" + kMark + "b"},
      {"\xE2\x82", kMark + kMark, kMark},  // a character cut short
      {"\xE2\x82x", kMark + kMark + "x", kMark + "x"},
      {"\xF0\x9F\x98", kMark + kMark + kMark, kMark},
      {"\xED\xA0\x80", kMark + kMark + kMark, kMark + kMark + kMark},  // a surrogate
      {"\xE0\x80\x80", kMark + kMark + kMark, kMark + kMark + kMark},  // overlong
      {"\xC0\xAF", kMark + kMark, kMark + kMark},
      {"\xEF\xBF\xBF", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},  // U+FFFF is a character
  };
  for (const auto& [bytes, eachByte, maximalPart] : kCases) {
    EXPECT_EQ(RepairedUtf8(bytes, IllFormedUtf8::EachByte), eachByte) << bytes;
    EXPECT_EQ(RepairedUtf8(bytes, IllFormedUtf8::MaximalPart), maximalPart) << bytes;
  }
}

TEST(Utf8Repair, NoncharactersForXml) {
  const struct {
    std::string bytes;
    std::string repaired;
    // Byte offset of the first repair, or the text's whole length if there is none: the second
    // case is well formed, two bytes plus three, hence 5.
    std::size_t first;
  } kCases[] = {
      {"x\xEF\xBF\xBFy\xEF\xBF\xBE", "x" + kMark + "y" + kMark, 1},
      {"\xC3\xBC\xEF\xBF\xBD", "\xC3\xBC\xEF\xBF\xBD", 5},
      {"ab\xFF\xEF\xBF\xBE", "ab" + kMark + kMark, 2},
  };
  for (const auto& [bytes, repaired, first] : kCases) {
    EXPECT_EQ(RepairedUtf8(bytes, IllFormedUtf8::EachByte, Noncharacters::Replaced), repaired);
    EXPECT_EQ(FirstToRepair(bytes, Noncharacters::Replaced), first) << bytes;
  }
  EXPECT_EQ(FirstToRepair("x\xEF\xBF\xBF", Noncharacters::Kept), 4u);
}

TEST(Utf8Repair, JsonStringsShowEveryStrayByte) {
  const struct {
    std::string text;
    std::string json;
  } kCases[] = {
      {"a\"b\\c\x01\x7F", "\"a\\\"b\\\\c\\u0001\x7F\""},
      {"\xC3\xBC\xE2\x82", "\"\xC3\xBC" + kMark + kMark + "\""},
      {"\xFF\n\xEF\xBF\xBF", "\"" + kMark + "\\u000a\xEF\xBF\xBF\""},
  };
  for (const auto& [text, json] : kCases) {
    std::string out;
    AppendJsonString(out, text);
    EXPECT_EQ(out, json) << text;
  }
}

}  // namespace
}  // namespace nimbrell
