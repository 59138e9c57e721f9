// What one page may cost the grid reading, all its tables together: the
// cells its tables fill and the text their spanned cells copy
// (RunOptions::maxGridCells), and the memory of its parse and of its
// tables' layouts (the page's memory budget). Ordinary pages of any size
// stay within them; pages built to spend them end early.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid_tables.h"
#include "memory/parse_memory.h"
#include "nimbrell/convert.h"
#include "recording_view.h"
#include "table/run_failure.h"

namespace nimbrell {
namespace {

using test_support::RecordingView;
using test_support::TempDir;
using test_support::WriteFile;

namespace fs = std::filesystem;

// 61 bytes that ask for 65534 rows of 1000 slots.
const std::string kHugeSpan = "<table><tr><td colspan=1000 rowspan=65534>x</td></tr></table>";

std::string Repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// One row of `cells` cells of 1000 columns each.
std::string WideRow(int cells) {
  return "<table><tr>" + Repeated("<td colspan=1000>c", cells) + "</table>";
}

// The lines of every table file in the folder.
std::int64_t LinesWritten(const fs::path& folder) {
  std::int64_t lines = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".tsv") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    for (std::istreambuf_iterator<char> c(in), end; c != end; ++c) lines += *c == '\n';
  }
  return lines;
}

TEST(GridPageBounds, ARunKeepsThePagesCellsAndLayoutsWithinItsBounds) {
  const struct {
    const char* name;
    std::string page;
    std::int64_t maxCells;
    RunOutcome outcome;
    std::int64_t lines;     // in all the table files
    std::size_t cutByPage;  // tables cut at what the page had left
    bool overMemoryBudget;  // the failure, when the run fails
  } kCases[] = {
      {"fifty spanned tables: the page's bound, not fifty times it", Repeated(kHugeSpan, 50), 10000,
       RunOutcome::Finished, 10, 49, false},
      {"the second table gets what the first one left",
       Repeated("<table><tr><td colspan=4 rowspan=2>x</table>", 2), 12, RunOutcome::Finished, 3, 1,
       false},
      {"tables that fit together: none cut", Repeated("<table><tr><td>a<td>b</table>", 3), 6,
       RunOutcome::Finished, 3, 0, false},
      {"a row of many wide cells: its layout is refused by the default budget", WideRow(20000),
       RunOptions().maxGridCells, RunOutcome::Failed, 0, 0, true},
      {"a row of a few wide cells: within the default budget", WideRow(20),
       RunOptions().maxGridCells, RunOutcome::Finished, 1, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string page = (dir.path() / "page.html").string();
    WriteFile(page, c.page);
    RecordingView view;
    RunOptions options;
    options.reading = TableReading::Grid;
    options.maxGridCells = c.maxCells;
    EXPECT_EQ(ConvertDocument(page, dir.str(), view, options), c.outcome);
    EXPECT_EQ(LinesWritten(dir.path()), c.lines);
    std::size_t cutByPage = 0;
    for (const CutTable& cut : view.cutTables) cutByPage += cut.byPage;
    EXPECT_EQ(cutByPage, c.cutByPage);
    ASSERT_EQ(view.reports.size(), c.outcome == RunOutcome::Failed ? 1u : 0u);
    if (!view.reports.empty()) {
      EXPECT_EQ(view.reports[0].overMemoryBudget, c.overMemoryBudget);
      EXPECT_EQ(view.reports[0].tableNo, 1);
    }
  }
}

// A table of one cell of `bytes` letters spanning colspan x rowspan slots,
// with a link of `linkBytes` letters in it when that is not 0.
std::string SpannedTable(int colspan, int rowspan, int bytes, int linkBytes = 0) {
  std::string cell(bytes, 'a');
  if (linkBytes > 0) cell += "<a href=\"" + std::string(linkBytes, 'l') + "\">a</a>";
  return "<table><tr><td colspan=" + std::to_string(colspan) + " rowspan=" +
         std::to_string(rowspan) + ">" + cell + "</table>";
}

// A real table's spans: a heading over 5 columns, then rows in runs of 30
// under a row heading of 200 letters spanning them.
std::string OrdinarySpans(int runs) {
  std::string page = "<table><tr><th>region<th colspan=5>sales";
  for (int run = 0; run < runs; ++run) {
    page += "<tr><th rowspan=30>" + std::string(200, 'r');
    for (int row = 0; row < 30; ++row) {
      if (row > 0) page += "<tr>";
      page += Repeated("<td>12,345.67", 5);
    }
  }
  return page + "</table>";
}

// The bytes of every file in the folder but the page.
std::uintmax_t BytesWritten(const fs::path& folder) {
  std::uintmax_t bytes = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() != "page.html") bytes += entry.file_size();
  }
  return bytes;
}

// A cell's text is copied into every slot it covers, so a page of a few KB
// could write 40 GB: the copies of a page's spanned cells add at most 16
// times the page plus 4 bytes a cell of the bound, all its tables together,
// in every format; a table past what the page has left is cut as a table
// past its cells is, the first row inside itself when it alone is past.
TEST(GridPageBounds, TheCopiesOfAPagesSpannedCellsStayWithinItsBound) {
  const struct {
    const char* name;
    std::string page;
    std::int64_t maxCells;
    GridFormat format;
    bool keepLinks;
    std::size_t cutForText;  // tables cut for the page's spanned text
    std::size_t cutByPage;   // of them, at what the earlier tables left
  } kCases[] = {
      {"a 4 KB cell over 1000 x 65534 slots: its first row, as far as it fits",
       SpannedTable(1000, 65534, 4000), 10000, GridFormat::Delimited, false, 1, 0},
      {"the same in a JSON document", SpannedTable(1000, 65534, 4000), 10000, GridFormat::Json,
       false, 1, 0},
      {"a copied link counts as its text does", SpannedTable(1000, 65534, 1, 4000), 10000,
       GridFormat::Delimited, true, 1, 0},
      {"twenty tables of copies share the page's bound", Repeated(SpannedTable(10, 10, 500), 20),
       10000, GridFormat::Delimited, false, 16, 16},
      {"a page of real spans is left whole", OrdinarySpans(20), RunOptions().maxGridCells,
       GridFormat::Delimited, false, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile((dir.path() / "page.html").string(), c.page);
    RecordingView view;
    RunOptions options;
    options.reading = TableReading::Grid;
    options.gridFormat = c.format;
    options.keepLinks = c.keepLinks;
    options.maxGridCells = c.maxCells;
    EXPECT_EQ(ConvertDocument((dir.path() / "page.html").string(), dir.str(), view, options),
              RunOutcome::Finished);
    const std::int64_t bound = 16 * static_cast<std::int64_t>(c.page.size()) + 4 * c.maxCells;
    // The copies, the page's own text once, a few bytes of punctuation a
    // cell and the frame of a document.
    const auto most = static_cast<std::uintmax_t>(bound) + c.page.size() +
                      8 * static_cast<std::uintmax_t>(c.maxCells) + 64 * 1024;
    EXPECT_LE(BytesWritten(dir.path()), c.cutForText > 0 ? most : ~std::uintmax_t{0});
    std::size_t cutForText = 0;
    std::size_t cutByPage = 0;
    for (const CutTable& cut : view.cutTables) {
      EXPECT_EQ(cut.cut, TableCut::SpannedText);
      EXPECT_EQ(cut.maxCells, bound);
      cutForText += 1;
      cutByPage += cut.byPage;
    }
    EXPECT_EQ(cutForText, c.cutForText);
    EXPECT_EQ(cutByPage, c.cutByPage);
    // Each cut table's entry says so, with the bound it passed.
    const std::string note = "[cut at " + std::to_string(bound) + " bytes of spanned text";
    std::size_t noted = 0;
    std::size_t notedByPage = 0;
    for (const std::string& entry : view.entries) {
      noted += entry.find(note + "]") != std::string::npos;
      notedByPage += entry.find(note + " on the page]") != std::string::npos;
    }
    EXPECT_EQ(noted + notedByPage, c.cutForText);
    EXPECT_EQ(notedByPage, c.cutByPage);
  }
}

// Rows of ten one-digit cells, no end tags: the tree costs some 60 times
// the page.
std::string DigitTable(int rows) {
  return "<table>" + Repeated("<tr><td>1<td>2<td>3<td>4<td>5<td>6<td>7<td>8<td>9<td>0\n", rows) +
         "</table>";
}

// Formatting elements left open, then paragraphs: every paragraph gets a
// copy of each.
std::string CopiedFormatting(int open, int paragraphs) {
  std::string page = "<table><tr><td>t</table><p>";
  for (int i = 0; i < open; ++i) page += "<b id=" + std::to_string(i) + ">";
  return page + Repeated("<p>x", paragraphs);
}

// <div>s nested in a cell far past the depth limit, never ended.
std::string NestedDivs(int count) {
  return "<table><tr><td>" + Repeated("<div>word ", count) + "</table>";
}

// The default budget's proportions at a smaller scale: 4 MiB to begin with
// and at most for a page that builds beyond what it wrote, 512 bytes a
// start tag.
TEST(GridPageBounds, TheDefaultBudgetTakesOrdinaryPagesOfAnySizeAndEndsBuiltOnes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const struct {
    const char* name;
    std::string page;
    bool parses;
  } kCases[] = {
      {"a long table of one-digit cells (some 60 times the page)", DigitTable(6000), true},
      {"paragraphs that copy the formatting elements left open", CopiedFormatting(200, 5000),
       false},
      {"elements nested past the depth limit", NestedDivs(60000), false},
  };
  GridParseSettings settings;
  settings.parseBudget = {.bytes = 4 * kMiB, .perStartTag = 512, .most = 4 * kMiB};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bool parsed = false;
    try {
      GridPage page(PagePieces(c.page), settings);
      const std::int64_t maxSlots = RunOptions().maxGridCells;
      parsed = page.NextTable({maxSlots, PageSpannedText(c.page.size(), maxSlots)}) != nullptr;
    } catch (const MemoryBudgetFailure&) {
    }
    EXPECT_EQ(parsed, c.parses);
  }
}

TEST(GridPageBounds, APageBuildsBeyondWhatItWroteOnlyPastAShareOfItsTags) {
  EXPECT_FALSE(BuildsBeyondPage(0, 4096));
  EXPECT_TRUE(BuildsBeyondPage(0, 4097));
  EXPECT_FALSE(BuildsBeyondPage(80000, 4096 + 10000));
  EXPECT_TRUE(BuildsBeyondPage(80000, 4096 + 10001));
}

}  // namespace
}  // namespace nimbrell
