// The slow model in support/reference_model must itself be right before the
// differential test can lean on it: these cases pin it to the worked
// examples of table isolation, extraction and cleaning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_model.h"

namespace {

namespace ref = nimbrell::reference;
using nimbrell::SeparatorMode;
using namespace std::string_literals;

ref::Text U(const std::string& utf8) { return ref::FromUtf8(utf8); }

// In the isolation cases a middle dot stands for the blank that precedes
// every input line, as in the worked examples.
ref::Text Dotted(const std::string& utf8) {
  ref::Text text = U(utf8);
  for (char32_t& c : text) {
    if (c == U'\u00B7') c = U' ';
  }
  return text;
}

TEST(ReferenceIsolation, ThreeTablesOneNestedAreHandedOutInnermostFirst) {
  ref::Text docText = ref::BuildDocText(
      "<table><tr><td>A</td><td><table><tr><td>B</td></tr></table></td></tr>\r\n"
      "</table>\r\n"
      "<table><tr><td>C</td></tr></table>");
  ASSERT_EQ(docText,
            Dotted("·<table><tr><td>A</td><td><table><tr><td>B</td></tr></table></td></tr>·"
                   "</table>·<table><tr><td>C</td></tr></table>"));
  struct Call {
    ref::Pos searchBefore;
    bool found;
    std::string tableText;
    std::string docAfter;
    ref::Pos searchAfter;
  };
  const Call calls[] = {
      {1, true, "<tr><td>B</td></tr>",
       "·<table><tr><td>A</td><td></td></tr>·</table>·<table><tr><td>C</td></tr></table>", 27},
      {27, true, "<tr><td>A</td><td></td></tr>·", "··<table><tr><td>C</td></tr></table>", 2},
      {2, true, "<tr><td>C</td></tr>", "··", 3},
      {3, false, "", "··", 0},
  };
  ref::Pos searchPos = 1;
  for (const Call& call : calls) {
    SCOPED_TRACE("call with SearchPos " + std::to_string(call.searchBefore));
    ASSERT_EQ(searchPos, call.searchBefore);
    const ref::IsolatedTable table = ref::IsolateNextTable(docText, searchPos);
    EXPECT_EQ(table.found, call.found);
    EXPECT_FALSE(table.isLastTable);
    if (call.found) {
      EXPECT_EQ(table.tableText, Dotted(call.tableText));
    }
    EXPECT_EQ(docText, Dotted(call.docAfter));
    EXPECT_EQ(searchPos, call.searchAfter);
  }
}

TEST(ReferenceIsolation, CornerCases) {
  struct Case {
    const char* why;
    std::string docText;
    std::vector<std::string>
        tables;  // handed out in turn; the last one flagged last when lastIsOpen
    bool lastIsOpen;
    std::string docAfter;
  };
  const Case cases[] = {
      {"unterminated last table",
       "·<table><tr><td>a</td></tr></table>·<table><tr><td>b</td></tr>",
       {"<tr><td>a</td></tr>", "<table><tr><td>b</td></tr>"},
       true,
       "··<table><tr><td>b</td></tr>"},
      {"unterminated table around a complete one",
       "·<table·id=o><tr><td><table><tr><td>i</td></tr></table></td></tr>",
       {"<tr><td>i</td></tr>", "<table·id=o><tr><td></td></tr>"},
       true,
       "·<table·id=o><tr><td></td></tr>"},
      {"the opening tag's > lies past the closing tag", "·<table</table>", {""}, false, "·"},
      {"no > after the opening pattern", "·ab·<table·x·</table", {""}, false, "·ab·"},
      {"a blank before the closing tag's >", "·<table>t</TABLE·>", {"t"}, false, "·>"},
      {"a closing tag that nothing opened is skipped",
       "·x·</table>·<table><tr><td>y</td></tr></table>",
       {"<tr><td>y</td></tr>"},
       false,
       "·x·</table>·"},
      {"</·TABLE> is no closing tag",
       "·<table>a</ table>",
       {"<table>a</ table>"},
       true,
       "·<table>a</ table>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ref::Text docText = Dotted(c.docText);
    ref::Pos searchPos = 1;
    for (std::size_t i = 0; i < c.tables.size(); ++i) {
      const ref::IsolatedTable table = ref::IsolateNextTable(docText, searchPos);
      ASSERT_TRUE(table.found) << "table " << i + 1;
      EXPECT_EQ(table.tableText, Dotted(c.tables[i])) << "table " << i + 1;
      EXPECT_EQ(table.isLastTable, c.lastIsOpen && i + 1 == c.tables.size()) << "table " << i + 1;
    }
    if (!c.lastIsOpen) {
      EXPECT_FALSE(ref::IsolateNextTable(docText, searchPos).found);
    }
    EXPECT_EQ(docText, Dotted(c.docAfter));
  }
}

TEST(ReferenceRun, WorkedExamples) {
  const std::string fruit =
      "<TABLE border=1>\r\n"
      "<CAPTION>Fruit prices</CAPTION>\r\n"
      "<TR><TH>Name</TH><TH>Price</TH><TH>Stock</TH></TR>\r\n"
      "<TR><TD RowSpan=2>Apple</TD><TD ColSpan=2>n/a</TD></TR>\r\n"
      "<TR><TD>0.50</TD><TD>12</TD></TR>\r\n"
      "</TABLE>\r\n";
  const std::string threeTables =
      "<table><tr><td>A</td><td><table><tr><td>B</td></tr></table></td></tr>\n"
      "</table>\n"
      "<table><tr><td>C</td></tr></table>";
  struct Case {
    const char* why;
    std::string input;
    SeparatorMode mode;
    std::vector<std::string> files;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"fruit prices, Tab",
       fruit,
       SeparatorMode::Tab,
       {"Fruit prices\r\nName\tPrice\tStock\r\nApple\tn/a\t\r\n\t0.50\t12\r\n"},
       {"     3     3 - page01.txt = Fruit prices"}},
      {"fruit prices, CommaAlphaQuote",
       fruit,
       SeparatorMode::CommaAlphaQuote,
       {"\"Fruit prices\"\r\n\"Name\",\"Price\",\"Stock\"\r\n\"Apple\",\"n/a\"\t\r\n,0.50,12\r\n"},
       {"     3     3 - page01.txt = \"Fruit prices\""}},
      {"three tables, Comma",
       threeTables,
       SeparatorMode::Comma,
       {"B\r\n", "A,\r\n", "C\r\n"},
       {"     1     1 - page01.txt = B", "     1     2 - page02.txt = A",
        "     1     1 - page03.txt = C"}},
      {"a table without rows keeps its first entry",
       "<table> </table>",
       SeparatorMode::Tab,
       {""},
       {"     0     0 - page01.txt"}},
      {"an empty caption line in CommaAllQuote keeps the first cell out of the caption",
       "<table><caption><b></b></caption><tr><td>x</td></tr></table>",
       SeparatorMode::CommaAllQuote,
       {"\"\"\r\n\"x\"\r\n"},
       {"     1     1 - page01.txt = \"\""}},
      {"the first cell as caption is cleaned twice",
       "<table><tr><td>&amp;lt;</td><td>&amp;lt;</td></tr></table>",
       SeparatorMode::Tab,
       {"<\t&lt;\r\n"},
       {"     1     2 - page01.txt = &lt;"}},
      {"a taken slot adds a TAB before the next comma",
       "<table><tr><td>A</td><td "
       "rowspan=2>B</td><td>C</td></tr><tr><td>A</td><td>C</td></tr></table>",
       SeparatorMode::Comma,
       {"A,B,C\r\nA\t,C\r\n"},
       {"     2     3 - page01.txt = A"}},
      {"nothing to convert", "no tables here", SeparatorMode::Tab, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const ref::Result result = ref::ConvertBytes(c.input, "page", c.mode);
    EXPECT_EQ(result.files, c.files);
    EXPECT_EQ(result.entries, c.entries);
  }
}

TEST(ReferenceCleaning, ClearTextExamples) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"<b>Price</b>", "Price"},
      {"a<b<c>d", "ad"},
      {"x < y", "x < y"},
      {"x < y > z", "x  z"},
      {"5 &amp; 6", "5 & 6"},
      {"&lt;b&gt;", "<b>"},
      {"A&nbsp;&nbsp;B", "A  B"},
      {"&quot;Hi&quot;", "\"Hi\""},
      {"&amp;lt;", "&lt;"},
      {"&LT;", " "},
      {"&copy; note", "  note"},
      {"&#169;", " "},
      {"Fish & Chips; Beer", "Fish   Beer"},
      {"Q&A", "Q&A"},
      {"&;", " "},
      {"caf\xC3\xA9", "caf "},
      {"a\tb", "a\tb"},
      {"a\r\nb", "a  b"},
      {"", ""},
      {"<>x", "x"},
      {"x < y &amp; z", "x < y & z"},
      {"&255.5;|&255.7;|&134;|&133;", " | | | "},
      {"\xE4\xB8\xAD|\xE9|\xF0\x9F\x98\x80|\x7F|\x01", " | | |\x7F| "},
  };
  for (const Case& c : cases) {
    ref::Text text = U(c.input);
    const ref::Text returned = ref::ClearText(text);
    EXPECT_EQ(ref::ToUtf8(returned), c.expected) << "input " << c.input;
    EXPECT_EQ(returned, text) << "input " << c.input;
  }
}

TEST(ReferenceCharacters, DecodingLinesAndLetters) {
  struct Decoding {
    std::string bytes;
    std::u32string characters;
  };
  const Decoding decodings[] = {
      {"caf\xC3\xA9", U"caf\u00E9"},
      {"\x80\x81\x8A\x9F", U"\u20AC\u0081\u0160\u0178"},
      {"\xC3", U"\u00C3"},
      {"\xC3\xA9\xC3", U"\u00E9\u00C3"},
      {"\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},
      {"\xC0\xAF", U"\u00C0\u00AF"},
      {"\xF0\x90\x90\x80", U"\U00010400"},
      {"\xF4\x90\x80\x80", U"\u00F4\u0090\u20AC\u20AC"},
      {"\xE4\xB8"
       "A",
       U"\u00E4\u00B8A"},
  };
  for (const Decoding& d : decodings) EXPECT_EQ(ref::DecodeCharacters(d.bytes), d.characters);

  struct Lines {
    std::string bytes;
    std::string docText;
  };
  const Lines lines[] = {
      {"", ""},
      {"\n", " "},
      {"a", " a"},
      {"a\rb\nc\r\nd\n", " a b c d"},
      {"\r\r", "  "},
      {"\n\r", "  "},
      {"a\r\n\r\nb", " a  b"},
  };
  for (const Lines& l : lines) EXPECT_EQ(ref::BuildDocText(l.bytes), U(l.docText)) << l.bytes;

  struct Letters {
    std::string text;
    bool hasLetters;
  };
  const Letters letters[] = {
      {"\xC3\xA9", true},      {"\xD0\x96", true}, {"\xC3\x9F", false}, {"\xE2\x82\xAC", false},
      {"\xE4\xB8\xAD", false}, {"12.5", false},    {"<b>1</b>", true},  {"\xE9", true},
      {"\x81", false},         {"", false},
  };
  for (const Letters& l : letters) EXPECT_EQ(ref::HasLetters(U(l.text)), l.hasLetters) << l.text;
}

}  // namespace
