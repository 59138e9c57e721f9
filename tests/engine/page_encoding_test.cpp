// Decoding a page for the grid output: which bytes survive as they are and
// which become U+FFFD or Windows-1252 characters, around the fast path that
// passes over runs of ASCII eight bytes at a time.

#include <gtest/gtest.h>

#include <string>

#include "grid/page_encoding.h"

namespace nimbrell {
namespace {

TEST(PageEncoding, DecodesByTheFirstRuleThatApplies) {
  const std::string ascii16 = "0123456789abcdef";
  const std::string utf8Meta = "<meta charset=utf-8>";
  struct Case {
    const char* name;
    std::string page;
    std::string text;
  };
  const Case cases[] = {
      {"valid UTF-8 stays", ascii16 + "\xC3\xA9" + ascii16, ascii16 + "\xC3\xA9" + ascii16},
      {"UTF-8 byte order mark goes", "\xEF\xBB\xBF" "a\xE2\x82\xAC", "a\xE2\x82\xAC"},
      {"bad byte after a mark", "\xEF\xBB\xBF" + ascii16 + "\xFF" + "z",
       ascii16 + "\xEF\xBF\xBD" + "z"},
      {"bad byte under a UTF-8 meta", utf8Meta + ascii16 + "\x80",
       utf8Meta + ascii16 + "\xEF\xBF\xBD"},
      {"cut sequence at the end", utf8Meta + "\xE2\x82", utf8Meta + "\xEF\xBF\xBD"},
      {"invalid without a meta is Windows-1252", ascii16 + "\x80\xE9", ascii16 + "\xE2\x82\xAC\xC3\xA9"},
      {"undefined Windows-1252 byte", std::string("\x81", 1), "\xC2\x81"},
      {"UTF-16LE", std::string("\xFF\xFE" "a\0\xAC\x20", 6), "a\xE2\x82\xAC"},
      {"UTF-16BE lone surrogate", std::string("\xFE\xFF\xD8\x00\x00x", 6), "\xEF\xBF\xBDx"},
      {"NUL bytes are kept for the parser", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodePage(c.page), c.text) << c.name;
}

}  // namespace
}  // namespace nimbrell
