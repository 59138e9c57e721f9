// The converter's view and its small parts, without the program around them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "memory_stream.h"
#include "nimbrell/convert.h"
#include "nimbrell/front_end.h"
#include "terminal_view.h"

namespace {

using nimbrell::SeparatorMode;
using nimbrell::TerminalView;

// Both streams of a view in one buffer, as on a terminal.
using Terminal = nimbrell::test_support::MemoryStream;

// The progress line is erased before an entry or a message is printed on
// the same terminal, and drawn again later.
TEST(TerminalView, ErasesTheProgressLineBeforePrinting) {
  Terminal terminal;
  TerminalView view(SeparatorMode::Tab, "page.html", terminal.stream(), terminal.stream(), true,
                    std::chrono::milliseconds(0));
  auto yieldUntilDrawn = [&] {
    const std::size_t before = terminal.text().size();
    while (terminal.text().size() == before) ASSERT_TRUE(view.Yield());
  };
  const nimbrell::TableEntry first{.number = 1, .rows = 2, .columns = 3, .file = "page01.txt"};
  const nimbrell::TableEntry second{
      .number = 2, .file = "page02.txt", .caption = std::make_shared<const std::string>("B")};
  view.ShowLineCount(7);
  view.AddResult(first);
  yieldUntilDrawn();
  view.AddResult(second);
  yieldUntilDrawn();
  view.Report({"Broken", 2, "", ""});
  view.Finish();
  const std::string progress = "\r\033[K7 lines read, table ";
  const std::string erase = "\r\033[K";
  EXPECT_EQ(terminal.text(), progress + "1" + erase + "     2     3 - page01.txt\n" + progress +
                                 "2" + erase +
                                 "     0     0 - page02.txt = B\n"
                                 "nimbrell-convert: page.html: Go error Broken\n"
                                 " Table # =  2\n");
}

// A cut table's note names the limit it passed: the grid's cells, the text
// its spanned cells copy, or a worksheet's rows or columns.
TEST(TerminalView, ACutTableNamesTheLimitItPassed) {
  using nimbrell::CutTable;
  using nimbrell::TableCut;
  const struct {
    CutTable table;
    const char* note;
  } kCases[] = {
      {{"page01.tsv", 2, 1000, 2500, false, TableCut::Cells},
       "page01.tsv holds only the first 2 rows of its table, whose grid has more than 2500 cells "
       "(--max-cells)"},
      {{"page01.tsv", 1, 40, 4096, false, TableCut::SpannedText},
       "page01.tsv holds only the first row of its table, whose grid has more than 4096 bytes of "
       "spanned text (--max-cells)"},
      {{"page02.tsv", 0, 0, 4096, true, TableCut::SpannedText},
       "page02.tsv holds none of its table's rows: the page's tables have more than 4096 bytes "
       "of spanned text (--max-cells)"},
      {{"page.xlsx #1 [a]", 1048576, 3, 3145728, false, TableCut::SheetRows},
       "page.xlsx #1 [a] holds only the first 1048576 rows of its table, as many as a worksheet "
       "holds"},
      {{"page.xlsx #2 [b]", 2, 16384, 0, false, TableCut::SheetColumns},
       "page.xlsx #2 [b] holds only the first 16384 columns of each row of its table, as many as "
       "a worksheet holds"},
  };
  for (const auto& c : kCases) {
    Terminal terminal;
    TerminalView view(SeparatorMode::Tab, "page.html", terminal.stream(), terminal.stream(), false,
                      std::chrono::milliseconds(0));
    view.NoteCutTable(c.table);
    view.Finish();
    EXPECT_EQ(terminal.text(), std::string("nimbrell-convert: page.html: ") + c.note + "\n");
  }
}

TEST(ShownText, EscapesEveryControlCharacter) {
  const struct {
    std::string text;
    std::string shown;
  } kCases[] = {
      {"plain, caf\xc3\xa9 \xe6\x97\xa5", "plain, caf\xc3\xa9 \xe6\x97\xa5"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1b]0;title\x07\x1b[2J", "\\x1b]0;title\\x07\\x1b[2J"},
      {std::string("\0\x7f", 2), "\\x00\\x7f"},
      {"\xc2\x9b"
       "1m \xc2\xa0",
       "\\u009b1m \xc2\xa0"},     // C1 CSI escaped, NBSP kept
      {"\x9b\xe9", "\\x9b\xe9"},  // lone bytes: C1 escaped, Latin-1 kept
  };
  for (const auto& [text, shown] : kCases) EXPECT_EQ(nimbrell::ShownText(text), shown) << shown;
}

}  // namespace
