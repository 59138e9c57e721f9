// What a workbook cell shows of a field: no more than a cell holds, and
// nothing that would spoil the worksheet's XML.

#include <gtest/gtest.h>

#include <string>

#include "output/cell_text.h"

namespace nimbrell {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(CellText, KeepsToACellsLengthAndWellFormedText) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  const struct {
    std::string field;
    std::string text;
  } kCases[] = {
      {"plain", "plain"},
      {"tab\there & <there>", "tab\there & <there>"},  // the library escapes these
      {"\xC3\xBC\xE2\x82\xAC", "\xC3\xBC\xE2\x82\xAC"},
      {"a\xFF"
       "b",
       "a" + kReplacement + "b"},
      {"\xE2\x82", kReplacement + kReplacement},  // a character cut short
      {"x\xEF\xBF\xBFy\xEF\xBF\xBE", "x" + kReplacement + "y" + kReplacement},
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},  // a surrogate
      {std::string(40000, 'x'), std::string(32767, 'x')},
      {std::string(32766, 'x') + emoji, std::string(32766, 'x')},  // not half of it
      {std::string(32765, 'x') + emoji + "y", std::string(32765, 'x') + emoji},
  };
  for (const auto& [field, text] : kCases) EXPECT_EQ(CellText(field), text) << field.substr(0, 30);
}

TEST(CellText, PlainTextHasNoControlsAndNoStrayBytes) {
  const struct {
    std::string text;
    bool plain;
  } kCases[] = {
      {"https://example.org/a b", true},           {"https://example.org/\xC3\xBC", true},
      {"https://example.org/\x01", false},         {"https://example.org/\t", false},
      {"https://example.org/\x7F", false},         {"https://example.org/\xFF", false},
      {"https://example.org/\xEF\xBF\xBF", false}, {"", true},
  };
  for (const auto& [text, plain] : kCases) EXPECT_EQ(IsPlainText(text), plain) << text;
}

}  // namespace
}  // namespace nimbrell
