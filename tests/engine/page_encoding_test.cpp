// Decoding a page for the grid output: which bytes survive as they are and
// which become U+FFFD or Windows-1252 characters, around the fast path that
// passes over runs of ASCII eight bytes at a time; which encoding the
// prescan picks; and the decoders' output across their buffer's refills.
// (One page per encoding, with the text the Encoding Standard gives it, is
// a fixture pair under tests/fixtures/grid/encoding-*.)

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
      {"UTF-8 byte order mark goes",
       "\xEF\xBB\xBF"
       "a\xE2\x82\xAC",
       "a\xE2\x82\xAC"},
      {"bad byte after a mark", "\xEF\xBB\xBF" + ascii16 + "\xFF" + "z",
       ascii16 + "\xEF\xBF\xBD" + "z"},
      {"bad byte under a UTF-8 meta", utf8Meta + ascii16 + "\x80",
       utf8Meta + ascii16 + "\xEF\xBF\xBD"},
      {"cut sequence at the end", utf8Meta + "\xE2\x82", utf8Meta + "\xEF\xBF\xBD"},
      {"invalid without a meta is Windows-1252", ascii16 + "\x80\xE9",
       ascii16 + "\xE2\x82\xAC\xC3\xA9"},
      {"undefined Windows-1252 byte", std::string("\x81", 1), "\xC2\x81"},
      {"UTF-16LE",
       std::string("\xFF\xFE"
                   "a\0\xAC\x20",
                   6),
       "a\xE2\x82\xAC"},
      {"UTF-16BE lone surrogate", std::string("\xFE\xFF\xD8\x00\x00x", 6), "\xEF\xBF\xBDx"},
      {"NUL bytes are kept for the parser", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodePage(c.page), c.text) << c.name;
}

TEST(PageEncoding, PrescanPicksWhatTheHtmlStandardPicks) {
  struct Case {
    const char* name;
    std::string page;
    std::string text;
  };
  const Case cases[] = {
      // 0x80 would be U+F780 in x-user-defined.
      {"x-user-defined means windows-1252", "<meta charset=x-user-defined>\x80",
       "<meta charset=x-user-defined>\xE2\x82\xAC"},
      {"UTF-16 named in a meta means UTF-8", "<meta charset=utf-16le>\xC3\xA9\xFF",
       "<meta charset=utf-16le>\xC3\xA9\xEF\xBF\xBD"},
      {"a replacement label makes the page one U+FFFD",
       "<meta charset=iso-2022-kr><table><tr><td>x", "\xEF\xBF\xBD"},
      {"an empty charset declares nothing", "<meta charset=\"\"><meta charset=koi8-r>\xC1",
       "<meta charset=\"\"><meta charset=koi8-r>\xD0\xB0"},
      {"content names it only with the pragma", "<meta content='text/html; charset=koi8-r'>\xC1",
       "<meta content='text/html; charset=koi8-r'>\xC3\x81"},
      {"content and the pragma",
       "<meta http-equiv=Content-Type content='text/html; charset=koi8-r'>\xC1",
       "<meta http-equiv=Content-Type content='text/html; charset=koi8-r'>\xD0\xB0"},
      {"UTF-16LE XML declaration without a mark", std::string("<\0?\0x\0\xAC\x20", 8),
       "<?x\xE2\x82\xAC"},
      {"UTF-16BE XML declaration without a mark", std::string("\0<\0?\0x", 6), "<?x"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodePage(c.page), c.text) << c.name;
}

// A download's Content-Type charset comes after a byte order mark and before
// the page's own meta; a label that names no encoding counts for nothing.
TEST(PageEncoding, TransportEncodingComesBetweenTheMarkAndTheMeta) {
  struct Case {
    const char* name;
    const char* transport;
    std::string page;
    std::string text;
  };
  const std::string utf8Meta = "<meta charset=utf-8>";
  const Case cases[] = {
      {"beats the meta", "koi8-r", utf8Meta + "\xC1", utf8Meta + "\xD0\xB0"},
      {"beats valid UTF-8", " ISO-8859-1 ", "\xC3\xA9", "\xC3\x83\xC2\xA9"},
      {"UTF-16 is taken as named", "utf-16le", std::string("a\0b\0", 4), "ab"},
      {"the mark beats it", "koi8-r", "\xEF\xBB\xBF\xC3\xA9", "\xC3\xA9"},
      {"an unknown label leaves it to the meta", "no-such-charset", "<meta charset=koi8-r>\xC1",
       "<meta charset=koi8-r>\xD0\xB0"},
      {"none leaves it to the meta", "", "<meta charset=koi8-r>\xC1",
       "<meta charset=koi8-r>\xD0\xB0"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodePage(c.page, c.transport), c.text) << c.name;
}

// The decoders write into a buffer of a few thousand characters and are
// called again when it fills: a code that makes two characters, or one cut
// across calls, must come out whole however the refills fall.
TEST(PageEncoding, LongPagesDecodeAcrossBufferRefills) {
  struct Case {
    const char* name;
    std::string meta;
    std::string unit;
    std::string text;
  };
  const Case cases[] = {
      {"Big5 pair of two characters", "<meta charset=big5>", "\x88\x62", "\xC3\x8A\xCC\x84"},
      {"gb18030 four bytes", "<meta charset=gb18030>", "a\x90\x30\x81\x30", "a\xF0\x90\x80\x80"},
      {"ISO-2022-JP kanji", "<meta charset=iso-2022-jp>", "\x1B$B0!\x1B(Bx", "\xE4\xBA\x9Cx"},
      {"windows-1252 bad-free bytes", "<meta charset=windows-1252>", "\x80x", "\xE2\x82\xACx"},
  };
  constexpr int kRepeats = 7001;  // past the buffer, at an odd phase
  for (const Case& c : cases) {
    std::string page = c.meta, text = c.meta;
    for (int i = 0; i < kRepeats; ++i) {
      page += c.unit;
      text += c.text;
    }
    EXPECT_TRUE(DecodePage(page) == text) << c.name;  // too long to print
  }
}

}  // namespace
}  // namespace nimbrell
