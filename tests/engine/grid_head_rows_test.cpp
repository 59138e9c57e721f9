// Which of a grid table's first rows are its header.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "grid/grid_tables.h"
#include "grid_reading.h"
#include "nimbrell/convert.h"

namespace nimbrell {
namespace {

using test_support::ReadGridTables;

TEST(GridHeadRows, AreALeadingTheadOrTheLeadingRowsOfThCells) {
  struct Case {
    const char* what;
    std::string page;
    std::int64_t headRows;
    std::int64_t rows;
    std::int64_t maxSlots = RunOptions().maxGridCells;
  };
  const Case cases[] = {
      {"thead first, td cells and all",
       "<table><thead><tr><td>a<tr><td>b</thead><tbody><tr><th>c</table>", 2, 3},
      {"a thead row's span stays in its group",
       "<table><thead><tr><th rowspan=2>a</thead><tr><td>b</table>", 2, 3},
      {"thead after tbody rows", "<table><tr><td>a</tr><thead><tr><th>h</table>", 0, 2},
      {"tfoot first in the page comes last", "<table><tfoot><tr><th>f</tfoot><tr><td>a</table>", 0,
       2},
      {"leading th rows", "<table><tr><th>a<th>b<tr><th>c<tr><td>d<tr><th>e</table>", 2, 4},
      {"th rows across groups", "<table><tbody><tr><th>a</tbody><thead><tr><th>b</table>", 2, 2},
      {"a mixed row ends them", "<table><tr><th>a<tr><th>b<td>c<tr><th>d</table>", 1, 3},
      {"th rows after a td row", "<table><tr><td>a<tr><th>b<tr><th>c</table>", 0, 3},
      {"an empty row ends them", "<table><tr><th>a<tr><tr><th>b</table>", 1, 3},
      {"a row only spans reach ends them", "<table><tr><th rowspan=3>a<tr><th>b</table>", 2, 3},
      {"an empty table", "<table></table>", 0, 0},
      {"a caption only", "<table><caption>c</caption></table>", 0, 0},
      {"no more than a cut table's rows", "<table><tr><th>a<tr><th>b<tr><th>c</table>", 2, 2, 2},
  };
  for (const Case& c : cases) {
    int tables = 0;
    ReadGridTables(
        c.page,
        [&](GridTable& table) {
          ++tables;
          EXPECT_EQ(table.HeadRows(), c.headRows) << c.what;
          EXPECT_EQ(table.Rows(), c.rows) << c.what;
        },
        c.maxSlots);
    EXPECT_EQ(tables, 1) << c.what;
  }
}

}  // namespace
}  // namespace nimbrell
