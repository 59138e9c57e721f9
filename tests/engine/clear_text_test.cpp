#include "classic/clear_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_names.h"

namespace nimbrell {
namespace {

struct CleanCase {
  std::string input;
  std::string expected;
};

class ClearTextExamples : public ::testing::TestWithParam<CleanCase> {};

TEST_P(ClearTextExamples, GivesTheCleanedTextAndLeavesItInPlace) {
  std::string text = GetParam().input;
  ClearTextInPlace(text);
  EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearTextExamples,
    ::testing::Values(CleanCase{"<b>Price</b>", "Price"}, CleanCase{"a<b<c>d", "ad"},
                      CleanCase{"x < y", "x < y"}, CleanCase{"x < y > z", "x  z"},
                      CleanCase{"5 &amp; 6", "5 & 6"}, CleanCase{"&lt;b&gt;", "<b>"},
                      CleanCase{"A&nbsp;&nbsp;B", "A  B"}, CleanCase{"&quot;Hi&quot;", "\"Hi\""},
                      CleanCase{"&amp;lt;", "&lt;"}, CleanCase{"&LT;", " "},
                      CleanCase{"&NBSP;", " "}, CleanCase{"&copy; note", "  note"},
                      CleanCase{"&#169;", " "}, CleanCase{"Fish & Chips; Beer", "Fish   Beer"},
                      CleanCase{"Q&A", "Q&A"}, CleanCase{"&;", " "}, CleanCase{"", ""},
                      CleanCase{"<>", ""}, CleanCase{"a\tb", "a\tb"}, CleanCase{"a\r\nb", "a  b"},
                      CleanCase{"\x7f", "\x7f"}, CleanCase{std::string("a\0b", 3), "a b"},
                      // Every non-ASCII character is one blank, however many bytes it has.
                      CleanCase{"caf\xC3\xA9", "caf "},
                      CleanCase{"\xE4\xB8\xAD\xE6\x96\x87!", "  !"},
                      CleanCase{"\xF0\x9F\x98\x80", " "}, CleanCase{"\xC2\x80", " "},
                      // A "<" with no ">" after it stays with all that follows, but the
                      // entities after it are still decoded and blanked.
                      CleanCase{"a<b &amp; &copy;", "a<b &  "},
                      // An "&" with no ";" after it stays with all that follows.
                      CleanCase{"&amp; x &y", "& x &y"}, CleanCase{"x&a&b;", "x "},
                      // Decoding never makes a tag, and a decoded "&" starts no entity.
                      CleanCase{"&lt;b&gt;x", "<b>x"}, CleanCase{"&amp;amp;", "&amp;"},
                      // Numbers: above 133 and below 256 a Windows-1252 character (a
                      // blank once cleaned), from 255.5 on a blank instead of a failure.
                      CleanCase{"&169;", " "}, CleanCase{"&255.5;", " "}, CleanCase{"&255.9;", " "},
                      CleanCase{"&256;", " "}, CleanCase{"&133;", " "}),
    [](const ::testing::TestParamInfo<CleanCase>& info) {
      return test_support::NumberedCaseName(info.index, info.param.input);
    });

TEST(ClearText, HasNoLengthLimit) {
  std::string text = std::string(40000, 'x') + "<b>" + std::string(40000, 'y') + "&amp;";
  ClearTextInPlace(text);
  EXPECT_EQ(text, std::string(40000, 'x') + std::string(40000, 'y') + "&");
}

TEST(ClearText, DecodesOneLevelPerCall) {
  std::string text = "&amp;lt;";
  ClearTextInPlace(text);
  EXPECT_EQ(text, "&lt;");
  ClearTextInPlace(text);
  EXPECT_EQ(text, "<");
}

TEST(ClearText, IsIdempotentWithoutDelimiters) {
  std::string text = "plain \x01 text caf\xC3\xA9 \t end";
  ClearTextInPlace(text);
  const std::string once = text;
  ClearTextInPlace(text);
  EXPECT_EQ(text, once);
}

TEST(DecodeEntity, FollowsTheTableInOrder) {
  struct Case {
    const char* name;
    char32_t expected;
  };
  const Case cases[] = {
      {"nbsp", U' '},       {"lt", U'<'},         {"gt", U'>'},
      {"amp", U'&'},        {"quot", U'"'},       {"emdash", U'\u2014'},
      {"copy", U'\u00A9'},  {"reg", U'\u00AE'},   {"LT", U' '},
      {"Amp", U' '},        {"169", U'\u00A9'},   {"134", U'\u2020'},
      {"133.5", U'\u2020'}, {"150.5", U'\u2013'}, {"151.5", U'\u02DC'},
      {"2 00", U'\u00C8'},  {"133", U' '},        {"256", U' '},
      {"255.5", U' '},      {"255.4", U'\u00FF'}, {"#169", U' '},
      {"", U' '},           {"x y", U' '},        {"1 5 0", U'\u2013'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeEntity(c.name), c.expected) << "entity name '" << c.name << "'";
  }
}

}  // namespace
}  // namespace nimbrell
