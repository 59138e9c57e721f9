#include "text/ascii_caseless.h"
#include "text/caseless_search.h"
#include "text/text.h"

#include <gtest/gtest.h>

namespace nimbrell {
namespace {

// Reading stops at the first character that does not fit: the second period of "1.2.3" leaves 1.2,
// and a sign or letter in front leaves 0 instead of an error. Blanks are skipped even between
// digits, so " 1 2" is 12.
TEST(NumberPrefix, ReadsDigitsPeriodAndFractionIgnoringBlanks) {
  const std::pair<const char*, double> cases[] = {
      {"255.5", 255.5}, {"12", 12},  {" 1 2", 12},   {"3x", 3}, {"x3", 0},
      {"", 0},          {".5", 0.5}, {"1.2.3", 1.2}, {"-5", 0}, {"#169", 0},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_DOUBLE_EQ(NumberPrefix(text), value) << "'" << text << "'";
  }
  // Fraction digits far past a double's precision add nothing.
  EXPECT_DOUBLE_EQ(NumberPrefix("134." + std::string(400, '0') + "9"), 134);
}

// A character counts when a one-to-one case mapping changes it, which is why the caseless 中 does
// not.
TEST(HasLetters, UsesUnicodeSimpleCaseMappings) {
  const std::pair<const char*, bool> cases[] = {
      {"abc", true},           {"123", false}, {"", false},
      {"12.5 %", false},       {"nbsp", true}, {"\xC3\xA9", true},  // é
      {"\xD0\x96", true},                                           // Ж
      {"\xC3\x9F", false},      // ß: its upper case is two letters
      {"\xE2\x82\xAC", false},  // €
      {"\xE4\xB8\xAD", false},  // 中
      {"\xC5\xA0", true},       // Š, as Windows-1252 byte 0x8A becomes
      {"1\xC7\x85", true},      // ǅ, title case
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(HasLetters(text), expected) << "'" << text << "'";
  }
}

TEST(CaselessFold, TakesTheUpperCasesLowerCase) {
  const std::pair<char32_t, char32_t> cases[] = {
      {U'A', U'a'},       {U'a', U'a'},
      {U'1', U'1'},       {0x1E9E, 0xDF},    // capital sharp s and sharp s
      {0x212A, U'k'},                        // the Kelvin sign
      {0x130, U'i'},      {0x131, U'i'},     // dotted and dotless I
      {0x3C2, 0x3C3},     {0x3A3, 0x3C3},    // final and capital sigma
      {0x101, 0x101},     {0x100, 0x101},    // every other code point in a run
      {0x1C5, 0x1C6},     {0x20AC, 0x20AC},  // title case, and no letter
      {0x1E921, 0x1E943},
  };
  for (const auto& [c, folded] : cases) {
    EXPECT_EQ(static_cast<unsigned>(CaselessFold(c)), static_cast<unsigned>(folded))
        << std::hex << static_cast<unsigned>(c);
  }
}

TEST(FindCaseless, FindsPatternsWhollyWithinTheText) {
  EXPECT_EQ(FindCaseless("x<TaBlE>", 0, "<table"), 1u);
  EXPECT_EQ(FindCaseless("x<TaBlE>", 2, "<table"), kNotFound);
  EXPECT_EQ(FindCaseless("x<tabl", 0, "<table"), kNotFound);
  EXPECT_EQ(FindCaseless("a colspan=2", 0, "ColSpan="), 2u);
  EXPECT_EQ(FindCaseless("</ table>", 0, "</table"), kNotFound);
  EXPECT_EQ(FindCaseless("", 0, "<tr"), kNotFound);
  // Only ASCII letters fold: the Kelvin sign is no K.
  EXPECT_EQ(FindCaseless("<\xE2\x84\xAA>", 0, "<k"), kNotFound);
}

TEST(EqualsCaseless, FoldsAsciiLettersAlone) {
  const struct {
    std::string_view a, b;
    bool equal;
  } kCases[] = {
      {"HTTP://", "http://", true},
      {".HtMl", ".html", true},
      {"charset", "CHARSET", true},
      {"k", "K", true},
      {"@[`{", "`{@[", false},          // the bytes beside the letters
      {"\xC3\x80", "\xC3\xA0", false},  // no letter beyond ASCII
      {"ab", "abc", false},
      {"", "", true},
  };
  for (const auto& [a, b, equal] : kCases) EXPECT_EQ(EqualsCaseless(a, b), equal) << a << " " << b;
}

TEST(WellFormedUtf8, AcceptsOnlyShortestFormsOfScalarValues) {
  struct Case {
    std::string bytes;
    std::size_t length;
  };
  const Case cases[] = {
      {"a", 1},
      {"\xC3\xA9", 2},
      {"\xC3", 0},          // cut short
      {"\xC0\xAF", 0},      // overlong
      {"\xE0\x9F\xBF", 0},  // overlong
      {"\xED\xA0\x80", 0},  // a surrogate
      {"\xE2\x82\xAC", 3},
      {"\xF0\x9F\x98\x80", 4},
      {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
      {"\xE9<", 0},             // a Windows-1252 é
      {"\x81", 0},
  };
  for (const Case& c : cases) {
    // A length of 0 means that no well-formed character starts at p. The end pointer matters for
    // input such as a lone C3, which announces a second byte that is not there.
    const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
    EXPECT_EQ(WellFormedUtf8Length(p, p + c.bytes.size()), c.length);
  }
}

TEST(Windows1252, MapsHighBytesAndKeepsTheUndefinedFive) {
  EXPECT_EQ(Windows1252ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(Windows1252ToUnicode(0x97), U'\u2014');
  EXPECT_EQ(Windows1252ToUnicode(0xE9), U'\u00E9');
  for (unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    EXPECT_EQ(Windows1252ToUnicode(undefined), static_cast<char32_t>(undefined));
  }
}

}  // namespace
}  // namespace nimbrell
