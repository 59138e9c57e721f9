#include "text/wide_input.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "nimbrell/convert.h"
#include "recording_view.h"
#include "reference_model.h"

namespace nimbrell {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
namespace ref = nimbrell::reference;
using test_support::ReadFile;
using test_support::RecordingView;
using test_support::TempDir;
using test_support::WriteFile;

// What WideInput hands on for the bytes, fed in pieces of pieceSize bytes
// (0: all at once).
std::string Through(std::string_view bytes, std::size_t pieceSize = 0) {
  std::string out;
  WideInput input([&out](std::string_view piece) { out.append(piece); });
  if (pieceSize == 0) pieceSize = bytes.size() + 1;
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
    input.Feed(bytes.substr(at, pieceSize));
  }
  input.Finish();
  return out;
}

enum class Encoding { Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// The UTF-8 text in the encoding, starting with the byte order mark.
std::string Encode(std::string_view utf8, Encoding encoding) {
  const bool wide = encoding == Encoding::Utf32Le || encoding == Encoding::Utf32Be;
  const bool big = encoding == Encoding::Utf16Be || encoding == Encoding::Utf32Be;
  std::vector<char32_t> units;
  for (char32_t c : U"\uFEFF" + ref::FromUtf8(utf8)) {
    if (!wide && c >= 0x10000) {
      units.push_back(0xD800 + ((c - 0x10000) >> 10));
      units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units.push_back(c);
    }
  }
  const int size = wide ? 4 : 2;
  std::string bytes;
  for (char32_t unit : units) {
    for (int i = 0; i < size; ++i) {
      const int shift = 8 * (big ? size - 1 - i : i);
      bytes.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
  }
  return bytes;
}

constexpr Encoding kEncodings[] = {Encoding::Utf16Le, Encoding::Utf16Be, Encoding::Utf32Le,
                                   Encoding::Utf32Be};

TEST(WideInput, ReadsUtf16AndUtf32PagesByTheirMarkInPiecesOfAnySize) {
  const std::string text = "<td>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</td>\r\n\0x"s;
  for (Encoding encoding : kEncodings) {
    const std::string bytes = Encode(text, encoding);
    for (std::size_t piece : {0, 1, 2, 3, 5}) {
      EXPECT_EQ(Through(bytes, piece), "\xEF\xBB\xBF" + text)
          << "encoding " << static_cast<int>(encoding) << ", pieces of " << piece;
    }
  }
}

TEST(WideInput, UnitsThatFormNoCharacterBecomeReplacementCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;  // without the mark's EF BB BF
  };
  const Case cases[] = {
      {"UTF-16 mark alone", "\xFF\xFE"s, ""},
      {"UTF-16, odd byte at the end",
       "\xFF\xFE"
       "A\0B"s,
       "A\xEF\xBF\xBD"},
      {"lone low surrogate",
       "\xFF\xFE\x00\xDC"
       "A\0"s,
       "\xEF\xBF\xBD"
       "A"},
      {"high surrogate before an ordinary unit",
       "\xFE\xFF\xD8\x3D\x00"
       "A"s,
       "\xEF\xBF\xBD"
       "A"},
      {"two high surrogates, then a low one", "\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE"s,
       "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"high surrogate at the end",
       "\xFF\xFE"
       "A\0\x3D\xD8"s,
       "A\xEF\xBF\xBD"},
      {"high surrogate, then a cut unit", "\xFF\xFE\x3D\xD8\x00"s, "\xEF\xBF\xBD"},
      {"FF FE 00 00 is the UTF-32 mark",
       "\xFF\xFE\x00\x00"
       "A\0\0\0"s,
       "A"},
      {"UTF-32 beyond U+10FFFF", "\x00\x00\xFE\xFF\x00\x11\x00\x00"s, "\xEF\xBF\xBD"},
      {"UTF-32 surrogate", "\x00\x00\xFE\xFF\x00\x00\xD8\x00"s, "\xEF\xBF\xBD"},
      {"UTF-32, cut unit at the end",
       "\xFF\xFE\x00\x00"
       "A\0\0\0B\0"s,
       "A\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = "\xEF\xBB\xBF" + c.text;
    EXPECT_EQ(Through(c.bytes), expected);
    EXPECT_EQ(Through(c.bytes, 1), expected);
    // The reference model reads such pages by the same rule.
    EXPECT_EQ(ref::ToUtf8(ref::DecodePage(c.bytes)), expected);
  }
}

TEST(WideInput, OtherPagesPassAsTheyAre) {
  const std::string pages[] = {
      "",
      "<",
      "\xFF",
      "\xFE",
      "\xFF\xFF\x00\x00",
      "\xFE\xFE",
      "\x00\x00\xFE"s,
      "\x00\x00\xFF\xFE"s,
      "\xEF\xBB\xBF<table>",
      "ab\xFF\xFE",
      "<table><tr><td>x</td></tr></table>\r\n",
  };
  for (const std::string& page : pages) {
    EXPECT_EQ(Through(page), page);
    EXPECT_EQ(Through(page, 1), page);
  }
}

// A wide page converts exactly like the same page in UTF-8 with its mark:
// the same files, entries and line counts.
TEST(WideInput, AWidePageConvertsLikeItsUtf8Twin) {
  const std::string page = "\xEF\xBB\xBF" +
                           ReadFile(std::string(NIMBRELL_FIXTURES) + "/fruit.html") +
                           "<table><tr><td>caf\xC3\xA9\r\n\xF0\x9F\x98\x80</td></tr></table>\n";
  TempDir twinDir;
  RecordingView twin;
  WriteFile(twinDir.path() / "page.html", page);
  ASSERT_EQ(
      ConvertDocument((twinDir.path() / "page.html").string(), twinDir.str(), twin, RunOptions()),
      RunOutcome::Finished);
  ASSERT_EQ(twin.entries.size(), 2u);
  const std::string first = ReadFile(twinDir.path() / "page01.txt");
  const std::string second = ReadFile(twinDir.path() / "page02.txt");
  EXPECT_EQ(second, "caf   \r\n");

  for (Encoding encoding : kEncodings) {
    SCOPED_TRACE(static_cast<int>(encoding));
    TempDir dir;
    RecordingView view;
    WriteFile(dir.path() / "page.html", Encode(page.substr(3), encoding));
    ASSERT_EQ(ConvertDocument((dir.path() / "page.html").string(), dir.str(), view, RunOptions()),
              RunOutcome::Finished);
    EXPECT_EQ(view.entries, twin.entries);
    EXPECT_EQ(view.lineCounts, twin.lineCounts);
    EXPECT_EQ(ReadFile(dir.path() / "page01.txt"), first);
    EXPECT_EQ(ReadFile(dir.path() / "page02.txt"), second);
  }
}

}  // namespace
}  // namespace nimbrell
