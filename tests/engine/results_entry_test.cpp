#include "table/results_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "table_entry.h"

namespace nimbrell {
namespace {

using test_support::TableEntry;

struct Counts {
  std::int64_t rows;
  std::int64_t columns;
};

// Counts rewritten in place give the entry made afresh, or are refused and
// leave the entry as it was, so that it is made afresh.
TEST(ResultsEntry, CountsRewrittenInPlaceMatchAFreshEntry) {
  const struct {
    Counts before, after;
    bool inPlace;
  } cases[] = {
      {{1, 3}, {2, 3}, true},
      {{9, 1}, {10, 12}, true},
      {{0, 0}, {999999, 99999}, true},
      {{999999, 2}, {1000000, 2}, false},   // rows outgrow their field
      {{5, 99999}, {6, 100000}, false},     // so do columns
      {{1000000, 2}, {1000001, 2}, false},  // an entry already widened
      {{3, 123456}, {4, 123456}, false},
  };
  const std::string file = "page01.txt";
  for (const auto& c : cases) {
    std::string entry = TableEntry(c.before.rows, c.before.columns, file, "Caption");
    const std::string old = entry;
    EXPECT_EQ(UpdateEntryCounts(entry, c.after.rows, c.after.columns, file, "Caption"), c.inPlace)
        << old;
    EXPECT_EQ(entry, c.inPlace ? TableEntry(c.after.rows, c.after.columns, file, "Caption") : old);
  }
}

TEST(ResultsEntry, AnotherFileOrCaptionIsNotRewrittenInPlace) {
  std::string entry = TableEntry(1, 1, "page01.txt", "Caption");
  EXPECT_FALSE(UpdateEntryCounts(entry, 2, 1, "page02.txt", "Caption"));
  EXPECT_FALSE(UpdateEntryCounts(entry, 2, 1, "page01.txt", "Captions"));
  EXPECT_FALSE(UpdateEntryCounts(entry, 2, 1, "page01.txt", "Capture"));
  std::string first = FirstTableEntry("page01.txt");
  EXPECT_FALSE(UpdateEntryCounts(first, 1, 1, "page01.txt", ""));
  EXPECT_EQ(entry, TableEntry(1, 1, "page01.txt", "Caption"));
}

}  // namespace
}  // namespace nimbrell
