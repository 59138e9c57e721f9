// The grid reading hands the parser its page a piece at a time: the tables
// do not depend on where the pieces end, the run is asked whether to go on
// between two pieces, and a parse that needs more memory than its budget
// ends with a failure that says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "grid/grid_tables.h"
#include "grid_reading.h"
#include "recording_view.h"
#include "table/run_failure.h"
#include "table/run_stopped.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;
using test_support::GridTablesText;
using test_support::ReadFile;

// Parsed with pieces of the given size and no budget to speak of.
std::string TablesInPiecesOf(const std::string& page, std::size_t pieceBytes) {
  GridParseSettings settings;
  settings.pieceBytes = pieceBytes;
  return GridTablesText(page, settings);
}

// A page whose pieces may end anywhere: inside a tag, an attribute value, a
// character reference, a comment, a script, a UTF-8 character and a CR LF
// pair; and every grid fixture page.
std::vector<std::string> Pages() {
  std::vector<std::string> pages = {
      "<table>\r\n<caption>Pri\xC3\xA7o &amp;c</caption><tr><td title=\"a > b\">x&nbsp;y\r\n"
      "<!-- <td>not a cell --><td>\xE2\x82\xAC 5<script>'<td>'</script>"
      "<tr><td colspan=2>&#x1F600;&#128512</table>",
  };
  for (const auto& entry : fs::directory_iterator(NIMBRELL_FIXTURES "/grid")) {
    if (entry.path().extension() == ".html") pages.push_back(ReadFile(entry.path()));
  }
  return pages;
}

TEST(GridParsePieces, GiveTheTablesOfTheWholePageWhereverTheyEnd) {
  for (const std::string& page : Pages()) {
    GridParseSettings inOnePiece;
    inOnePiece.pieceBytes = page.size() + 1;
    const std::string whole = GridTablesText(page, inOnePiece);
    ASSERT_NE(whole.find("table "), std::string::npos) << page.substr(0, 200);
    for (const std::size_t piece : {1, 2, 3, 7, 64}) {
      EXPECT_EQ(TablesInPiecesOf(page, piece), whole) << piece << "\n" << page.substr(0, 200);
    }
  }
}

// The parser keeps nothing of what it is handed: each piece of the page is
// freed as soon as it is fed (the sanitizer build catches a later read, and
// the allocator reuses the freed bytes), and the tables stay those of the
// page parsed whole. Pieces of 1 to 3 bytes split UTF-8 characters.
TEST(GridParsePieces, APieceIsGivenBackOnceFedAndNeverReadAgain) {
  for (const std::string& page : Pages()) {
    GridParseSettings inOnePiece;
    inOnePiece.pieceBytes = page.size() + 1;
    const std::string whole = GridTablesText(page, inOnePiece);
    for (const std::size_t piece : {1, 2, 3, 7, 64}) {
      GridParseSettings settings;
      settings.pieceBytes = piece;
      GridPage parsed(PagePieces(page, piece), settings);
      EXPECT_EQ(GridTablesText(parsed), whole) << piece << "\n" << page.substr(0, 200);
    }
  }
}

TEST(GridParsePieces, TheRunIsAskedBetweenTwoPiecesAndMayStop) {
  const std::string page = "<table><tr><td>" + std::string(100, 'x') + "</td></tr></table>";
  int asked = 0;
  GridParseSettings settings;
  settings.pieceBytes = 10;
  settings.keepGoing = [&asked] { return ++asked > 0; };
  EXPECT_NE(GridTablesText(page, settings), "");
  EXPECT_EQ(asked, static_cast<int>((page.size() + 9) / 10) - 1);

  asked = 0;
  settings.keepGoing = [&asked] { return ++asked < 3; };
  EXPECT_THROW((GridPage{PagePieces(page), settings}), RunStopped);
  EXPECT_EQ(asked, 3);
}

// Every paragraph gets a copy of the formatting elements left open before
// it: a small page that would take far more than its budget.
std::string CopiedFormatting(int elements, int paragraphs) {
  std::string page = "<table><tr><td>x</td></tr></table><p>";
  for (int i = 0; i < elements; ++i) page += "<b id=" + std::to_string(i) + ">";
  for (int i = 0; i < paragraphs; ++i) page += "<p>x";
  return page;
}

TEST(GridParseMemory, APagePastItsBudgetFailsAndSaysWhy) {
  GridParseSettings settings;
  settings.memoryBudget = std::size_t{4} << 20;
  try {
    GridPage page(PagePieces(CopiedFormatting(1000, 20000)), settings);
    FAIL() << "the page was parsed";
  } catch (const MemoryBudgetFailure& failure) {
    EXPECT_STREQ(failure.what(), "Page too complex for the memory budget (4 MiB)");
  }
  // The default budget, for a page of its size.
  EXPECT_THROW(GridPage(PagePieces(CopiedFormatting(1000, 200000))), MemoryBudgetFailure);
  // Within the same budget, an ordinary page is parsed.
  std::string rows;
  for (int i = 0; i < 2000; ++i) rows += "<tr><td>" + std::to_string(i) + "<td>cell";
  EXPECT_NE(GridTablesText("<table>" + rows + "</table>", settings), "");
}

// Pages of little else but tags take some 60 to 75 times their size; the
// default budget grows with the start tags, so that such pages of over a
// megabyte are parsed, while a page that copies elements (above) still
// spends it long before its tags earn more.
TEST(GridParseMemory, PagesOfLittleButTagsFitTheDefaultBudget) {
  const struct {
    std::string_view repeated;
    int count;
  } cases[] = {{"<td>x", 300000}, {"<p>", 600000}};
  for (const auto& c : cases) {
    std::string page = "<table><tr><td>first</table><table><tr>";
    for (int i = 0; i < c.count; ++i) page += c.repeated;
    EXPECT_NO_THROW(GridPage{PagePieces(page)}) << c.repeated;
  }
}

// The parser lengthens its stack of open elements 128 entries at a time: a
// page nested 20,000 deep grows it 150 times. The page needs about 5 MiB;
// every block the stack outgrew, kept, would take it past 16.
TEST(GridParseMemory, ArraysGrownInStepsDoNotKeepWhatTheyOutgrew) {
  std::string page = "<table><tr><td>x</td></tr></table>";
  for (int i = 0; i < 20000; ++i) page += "<span>";
  GridParseSettings settings;
  settings.memoryBudget = std::size_t{8} << 20;
  EXPECT_NE(GridTablesText(page, settings), "");
}

// A thread keeps the parser's memory from one page for the next: what an
// earlier page left in it must not show in the next page's tables, whose
// parser takes much of its memory as zeroed.
TEST(GridParseMemory, APageParsedAfterOthersOnItsThreadGivesTheSameTables) {
  std::string large = "<table>";
  for (int i = 0; i < 40000; ++i) large += "<tr><td class=c" + std::to_string(i) + ">x<td>y";
  large += "</table>";
  const std::string page =
      "<table><caption>c</caption><tr><th colspan=2>h<tr><td>1<td>2</table><p><b>x<p>y";
  std::string alone;
  std::thread([&] { alone = GridTablesText(page); }).join();
  ASSERT_NE(alone, "");
  std::string afterOthers;
  std::thread([&] {
    GridTablesText(large);
    GridTablesText(CopiedFormatting(50, 2000));
    afterOthers = GridTablesText(page);
  }).join();
  EXPECT_EQ(afterOthers, alone);
}

}  // namespace
}  // namespace nimbrell
