// The bound on the filled grids of a page: spans let a page of a few bytes
// ask for billions of slots, so a table past what the page has left is
// written cut to its first rows, and its entry and the view say so.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid_tables.h"
#include "grid_reading.h"
#include "nimbrell/convert.h"
#include "recording_view.h"

namespace nimbrell {
namespace {

using test_support::ReadFile;
using test_support::ReadGridTables;
using test_support::RecordingView;
using test_support::TempDir;
using test_support::WriteFile;

// 61 bytes that ask for 65534 rows of 1000 slots.
const std::string kHugeSpan = "<table><tr><td colspan=1000 rowspan=65534>x</td></tr></table>";

// One row of `cells` cells of 1000 columns each, named c1, c2, ...
std::string WideRow(int cells) {
  std::string page = "<table><tr>";
  for (int i = 1; i <= cells; ++i) page += "<td colspan=1000>c" + std::to_string(i);
  return page + "</table>";
}

// What the reading gives of one table.
struct TableRead {
  std::int64_t rows = 0;
  std::int64_t width = 0;
  bool cut = false;
  std::string last;  // the last field of the last row

  friend bool operator==(const TableRead&, const TableRead&) = default;
  friend std::ostream& operator<<(std::ostream& out, const TableRead& r) {
    return out << r.rows << " x " << r.width << (r.cut ? " cut" : "") << " ending in " << r.last;
  }
};

std::vector<TableRead> ReadAll(const std::string& page, std::int64_t maxSlots) {
  std::vector<TableRead> tables;
  ReadGridTables(
      page,
      [&](GridTable& table) {
        TableRead read{.width = table.Width(), .cut = table.Cut(), .last = {}};
        std::vector<std::string_view> fields;
        while (table.NextRow(fields)) {
          ++read.rows;
          EXPECT_EQ(static_cast<std::int64_t>(fields.size()), table.Width());
          read.last = fields.empty() ? "" : std::string(fields.back());
        }
        tables.push_back(read);
      },
      maxSlots);
  return tables;
}

TEST(GridCellLimit, ATablePastTheLimitKeepsTheFirstRowsThatFit) {
  const struct {
    const char* name;
    std::string page;
    std::int64_t maxSlots;
    std::vector<TableRead> tables;
  } kCases[] = {
      {"a huge span: the rows that fit, all its columns",
       kHugeSpan,
       10000,
       {{10, 1000, true, "x"}}},
      {"one row wider than the limit: cut after the limit",
       WideRow(50),
       10000,
       {{1, 10000, true, "c10"}}},
      {"exactly the limit: whole",
       "<table><tr><td colspan=4 rowspan=3>x</table>",
       12,
       {{3, 4, false, "x"}}},
      {"one slot past it", "<table><tr><td colspan=4 rowspan=3>x</table>", 11, {{2, 4, true, "x"}}},
      {"a wider row later: the rows before it, at their own width",
       "<table><tr><td>a<td>b<tr><td>c<td>d<td>e<td>f</table>",
       7,
       {{1, 2, true, "b"}}},
      {"the same rows within the limit",
       "<table><tr><td>a<td>b<tr><td>c<td>d<td>e<td>f</table>",
       8,
       {{2, 4, false, "f"}}},
      {"rows that only a span reaches count",
       "<table><tr><td rowspan=6>x</table>",
       4,
       {{4, 1, true, "x"}}},
      {"each table by itself: the inner one cut, the outer whole",
       "<table><tr><td>out<table><tr><td colspan=3 rowspan=9>in</table></table>",
       12,
       {{4, 3, true, "in"}, {1, 1, false, "out"}}},
      {"an ordinary table at the default limit",
       "<table><tr><th>a<th>b<tr><td colspan=2>c<tr><td>d<td>e</table>",
       RunOptions().maxGridCells,
       {{3, 2, false, "e"}}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ReadAll(c.page, c.maxSlots), c.tables) << c.name;
  }
}

// A whole run with a small limit: the cut table's file holds the rows that
// fit, its entry says it is cut and the view is told. The limit is the
// page's: the table after it gets what is left (a row cut after 500 slots),
// and the last one nothing.
TEST(GridCellLimit, ARunWritesACutTableAndSaysSo) {
  TempDir dir;
  const std::string page = (dir.path() / "page.html").string();
  WriteFile(page, kHugeSpan + WideRow(3) + "<table><tr><td>a<td>b</table>");
  RecordingView view;
  RunOptions options;
  options.reading = TableReading::Grid;
  options.maxGridCells = 2500;
  ASSERT_EQ(ConvertDocument(page, dir.str(), view, options), RunOutcome::Finished);
  EXPECT_TRUE(view.reports.empty());

  EXPECT_EQ(view.entries, (std::vector<std::string>{
                              "     2  1000 - page01.tsv = [cut at 2500 cells] x",
                              "     1   500 - page02.tsv = [cut at 2500 cells on the page] c1",
                              "     0     0 - page03.tsv = [cut at 2500 cells on the page] a",
                          }));
  EXPECT_EQ(view.cutTables, (std::vector<CutTable>{{"page01.tsv", 2, 1000, 2500, false},
                                                   {"page02.tsv", 1, 500, 2500, true},
                                                   {"page03.tsv", 0, 0, 2500, true}}));

  auto row = [](const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + field;
    return line + "\r\n";
  };
  const std::string xs = row(std::vector<std::string>(1000, "x"));
  EXPECT_EQ(ReadFile(dir.path() / "page01.tsv"), xs + xs);
  EXPECT_EQ(ReadFile(dir.path() / "page02.tsv"), row(std::vector<std::string>(500, "c1")));
  EXPECT_EQ(ReadFile(dir.path() / "page03.tsv"), "");
}

}  // namespace
}  // namespace nimbrell
