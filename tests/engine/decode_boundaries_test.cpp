// A page in any encoding the grid reading decodes gives the same text
// wherever its characters fall against the decoder's output buffer and the
// pieces the bytes are handed over in: a character at and around each edge
// decodes as it does on its own. And the gb18030 four-byte codes at the
// edges of the ranges the Encoding Standard gives them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/encoding_decoder.h"
#include "grid/page_encoding.h"

namespace nimbrell {
namespace {

struct Character {
  const char* label;
  std::string bytes;  // one character, not ASCII
};

// A character of every encoding a page may be in, one of each kind of
// code where an encoding has several, and a few that come after an error.
const std::vector<Character>& Characters() {
  static const std::vector<Character> characters = {
      {"windows-1252", "\xE9"},
      {"windows-1250", "\xB9"},
      {"windows-1251", "\xE0"},
      {"windows-1253", "\xE1"},
      {"windows-1254", "\xF0"},
      {"windows-1255", "\xE0"},
      {"windows-1256", "\xC7"},
      {"windows-1257", "\xE0"},
      {"windows-1258", "\xE0"},
      {"windows-874", "\xA1"},
      {"iso-8859-2", "\xB1"},
      {"iso-8859-3", "\xB1"},
      {"iso-8859-4", "\xB1"},
      {"iso-8859-5", "\xB0"},
      {"iso-8859-6", "\xC7"},
      {"iso-8859-7", "\xE1"},
      {"iso-8859-8", "\xE0"},
      {"iso-8859-8-i", "\xE0"},
      {"iso-8859-10", "\xB1"},
      {"iso-8859-13", "\xE0"},
      {"iso-8859-14", "\xA1"},
      {"iso-8859-15", "\xA4"},
      {"iso-8859-16", "\xA1"},
      {"koi8-r", "\xC1"},
      {"koi8-u", "\xA4"},
      {"ibm866", "\x80"},
      {"macintosh", "\x80"},
      {"x-mac-cyrillic", "\x80"},
      {"x-user-defined", "\x80"},
      {"big5", "\xA4\x40"},
      {"big5", "\x88\x62"},  // two code points
      {"euc-jp", "\xB0\xA1"},
      {"euc-jp", "\x8E\xB1"},
      {"euc-jp", "\x8F\xB0\xA1"},
      {"euc-kr", "\xB0\xA1"},
      {"gbk", "\xB0\xA1"},
      {"gb18030", "\xB0\xA1"},
      {"gb18030", "\x81\x30\x81\x30"},
      {"gb18030", "\x90\x30\x81\x30"},
      // A four-byte code broken at its last byte, then a whole one.
      {"gb18030", "\x81\x30\x81\x41\x81\x30\x81\x30"},
      {"shift_jis", "\x88\x9F"},
      {"iso-2022-jp", "\x1B$B0!\x1B(B"},
      {"utf-16le", std::string("\xE9\x00", 2)},
      {"utf-16le", std::string("\x3D\xD8\x00\xDE", 4)},
      {"utf-16be", std::string("\x00\xE9", 2)},
      {"utf-16be", std::string("\xD8\x3D\xDE\x00", 4)},
  };
  return characters;
}

// n ASCII letters as bytes of the character's encoding.
std::string Filler(const Character& c, std::size_t n) {
  const std::string label = c.label;
  const std::string unit = label == "utf-16le"   ? std::string("a\0", 2)
                           : label == "utf-16be" ? std::string("\0a", 2)
                                                 : std::string("a");
  std::string filler;
  for (std::size_t i = 0; i < n; ++i) filler += unit;
  return filler;
}

// The character after n letters and before three, in the encoding.
std::string PageWith(const Character& c, std::size_t n) {
  return Filler(c, n) + c.bytes + Filler(c, 3);
}

// The same page's text built from the character's text on its own.
std::string TextWith(const std::string& alone, std::size_t n) {
  return std::string(n, 'a') + alone + "aaa";
}

// The character on its own, decoded as the page decodes it.
std::string Alone(const Character& c) {
  const std::string alone = DecodePage(c.bytes, c.label);
  EXPECT_NE(alone.find_first_not_of("\xEF\xBF\xBD"), std::string::npos) << c.label;
  return alone;
}

// The page is decoded 4096 code points at a time: a character just before,
// on or just after every edge comes out as it does alone.
TEST(DecodeBoundaries, ACharacterAtTheBufferEdgeDecodesAsAlone) {
  for (const Character& c : Characters()) {
    const std::string alone = Alone(c);
    for (const std::size_t edge : {kDecodeBufferCodePoints, 2 * kDecodeBufferCodePoints}) {
      for (std::size_t n = edge - 10; n <= edge + 2; ++n) {
        EXPECT_TRUE(DecodePage(PageWith(c, n), c.label) == TextWith(alone, n))
            << c.label << " after " << n << " letters";
      }
    }
  }
}

// Whatever the buffer's size and the pieces the bytes come in, the text is
// that of the character alone among its letters.
TEST(DecodeBoundaries, BuffersAndPiecesOfAnySizeGiveTheSameText) {
  const std::size_t buffers[] = {1, 9, 4095, 4096};
  const std::size_t pieces[] = {1, 3, 4096, 0};
  std::vector<std::size_t> places = {0, 1, 2, 3};
  for (std::size_t n = 4085; n <= 4097; ++n) places.push_back(n);
  for (const Character& c : Characters()) {
    const lxb_encoding_data_t* encoding = EncodingByLabel(c.label);
    ASSERT_NE(encoding, nullptr) << c.label;
    const std::string alone = Alone(c);
    for (std::size_t buffer : buffers) {
      for (std::size_t piece : pieces) {
        for (std::size_t n : places) {
          const DecodeSteps steps{.bufferCodePoints = buffer, .pieceBytes = piece};
          EXPECT_TRUE(DecodeInEncoding(*encoding, PageWith(c, n), steps) == TextWith(alone, n))
              << c.label << " after " << n << " letters, buffer " << buffer << ", pieces "
              << piece;
        }
      }
    }
  }
}

// gb18030's four-byte codes by the ranges index: the pointers at the edges of
// what it maps, and codes broken after each of their bytes.
TEST(DecodeBoundaries, Gb18030FourByteCodesMapAsTheRangesSay) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"pointer 0", "\x81\x30\x81\x30", "\xC2\x80"},
      {"pointer 7457, the one exception", "\x81\x35\xF4\x37", "\xEE\x9F\x87"},
      {"pointer 39394, the last range of the first plane", "\x84\x31\xA2\x34", "\xEF\xBF\xA6"},
      {"pointer 39418", "\x84\x31\xA4\x38", "\xEF\xBF\xBE"},
      {"pointer 39419, the last valid below the gap", "\x84\x31\xA4\x39", "\xEF\xBF\xBF"},
      {"pointer 39420 is an error of four bytes", "\x84\x31\xA5\x30x", "\xEF\xBF\xBDx"},
      {"pointer 188999 is an error", "\x8F\x39\xFE\x39", "\xEF\xBF\xBD"},
      {"pointer 189000", "\x90\x30\x81\x30", "\xF0\x90\x80\x80"},
      {"pointer 1237575", "\xE3\x32\x9A\x35", "\xF4\x8F\xBF\xBF"},
      {"pointer 1237576 is an error", "\xE3\x32\x9A\x36", "\xEF\xBF\xBD"},
      {"the highest four bytes", "\xFE\x39\xFE\x39", "\xEF\xBF\xBD"},
      {"broken at the fourth byte", "\x81\x30\x81\x2F", "\xEF\xBF\xBD" "0\xEF\xBF\xBD/"},
      {"broken at the fourth byte, the third read again as a lead", "\x81\x30\x81\xB0\xA1",
       "\xEF\xBF\xBD" "0\xE4\xBC\x86\xEF\xBF\xBD"},
      {"broken at the third byte", "\x81\x30z", "\xEF\xBF\xBD" "0z"},
      {"cut short by the end", "\x81\x30\x81", "\xEF\xBF\xBD"},
      {"two bytes", "\xA1\xA1", "\xE3\x80\x80"},
      {"an ASCII trail that maps nothing is read again", "\x81\x7F", "\xEF\xBF\xBD\x7F"},
      {"0x80 and 0xFF", "\x80\xFF", "\xE2\x82\xAC\xEF\xBF\xBD"},
  };
  for (const char* label : {"gb18030", "gbk"}) {
    for (const Case& c : cases) EXPECT_EQ(DecodePage(c.bytes, label), c.text) << label << ": " << c.name;
  }
}

}  // namespace
}  // namespace nimbrell
