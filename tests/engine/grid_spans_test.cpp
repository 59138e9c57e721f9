// The grid reading's span values, and the largest span it allows: cases the
// fixture pages cannot show without huge files.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "grid/grid_layout.h"
#include "grid/grid_tables.h"
#include "grid_reading.h"

namespace nimbrell {
namespace {

using test_support::ReadGridTables;

TEST(GridSpans, ValuesFollowTheRulesForNonNegativeIntegers) {
  struct Case {
    const char* value;
    std::uint32_t colspan;
    std::uint32_t rowspan;
  };
  const Case cases[] = {
      {"", 1, 1},
      {"3", 3, 3},
      {" \t\n+4x", 4, 4},
      {"0", 1, 0},
      {"-0", 1, 0},
      {"-1", 1, 1},
      {"+", 1, 1},
      {"x2", 1, 1},
      {"1000", 1000, 1000},
      {"1001", 1000, 1001},
      {"65535", 1000, 65534},
      {"99999999999999999999999", 1000, 65534},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseColspan(c.value), c.colspan) << '"' << c.value << '"';
    EXPECT_EQ(ParseRowspan(c.value), c.rowspan) << '"' << c.value << '"';
  }
}

// The largest grid a cell can span is walked row by row: 65534 lines of
// 1000 fields, without the 65 million slots ever held at once. A bound of
// exactly that many slots leaves it whole.
TEST(GridSpans, TheLargestSpanStreamsItsRows) {
  constexpr std::int64_t kSlots = std::int64_t{65534} * 1000;
  std::int64_t rows = 0;
  bool allCovered = true;
  ReadGridTables(
      "<table><tr><td colspan=5000 rowspan=70000>x</table>",
      [&](GridTable& table) {
        EXPECT_EQ(table.Width(), 1000);
        EXPECT_FALSE(table.Cut());
        std::vector<std::string_view> fields;
        while (table.NextRow(fields)) {
          ++rows;
          allCovered = allCovered && fields.front() == "x" && fields.back() == "x";
        }
      },
      kSlots);
  EXPECT_EQ(rows, 65534);
  EXPECT_TRUE(allCovered);
}

}  // namespace
}  // namespace nimbrell
