#include "classic/table_tag_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/caseless_search.h"
#include "text/text.h"

namespace nimbrell {
namespace {

constexpr TableTag kAllTags[] = {TableTag::Row,           TableTag::RowEnd,
                                 TableTag::HeaderCell,    TableTag::DataCell,
                                 TableTag::HeaderCellEnd, TableTag::DataCellEnd};

// Text made of the pieces of the patterns, so that whole patterns, cut ones
// and near misses ("<tx", "</TD" at the very end) are frequent.
std::string PieceText(std::mt19937& random, std::size_t pieces) {
  static const char* const kPieces[] = {"<",     "</",  "t",     "T",        "r",  "R", "h",
                                        "H",     "d",   "D",     ">",        "x",  " ", "<tr",
                                        "</TD>", "<th", "</th>", "\xC3\xA9", "<Td"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) text += kPieces[pick(random)];
  return text;
}

// Every answer is that of the plain search: for searches that step forward
// as a table's do, for ones that go back or jump ahead, and with a cap small
// enough that patterns fall out of the pass and join it again.
TEST(TableTagScan, AnswersAsThePlainSearchForEveryOrderOfSearches) {
  std::mt19937 random(12);
  for (const std::size_t cap : {std::size_t{1}, std::size_t{3}, TableTagScan::kDefaultCap}) {
    for (int round = 0; round < 300; ++round) {
      const std::string text = PieceText(random, 1 + round % 120);
      TableTagScan scan(text, cap);
      std::uniform_int_distribution<std::size_t> tagPick(0, std::size(kAllTags) - 1);
      std::uniform_int_distribution<int> movePick(0, 9);
      std::size_t start = 0;
      for (int step = 0; step < 200; ++step) {
        const int move = movePick(random);
        if (move == 0) {
          start = std::uniform_int_distribution<std::size_t>(0, text.size() + 2)(random);
        } else if (move < 6) {
          start += std::uniform_int_distribution<std::size_t>(0, 6)(random);
        }
        const TableTag tag = kAllTags[tagPick(random)];
        ASSERT_EQ(scan.From(tag, start), FindCaseless(text, start, PatternOf(tag)))
            << "cap " << cap << ", pattern " << PatternOf(tag) << " from " << start << " in '"
            << text << "'";
      }
    }
  }
}

TEST(TableTagScan, TellsTheTagsApartInAnyCase) {
  const std::string text = "<tR a><Th><TD></tH></Td></TR><tx></td</Tr";
  TableTagScan scan(text);
  EXPECT_EQ(scan.From(TableTag::Row, 0), 0u);
  EXPECT_EQ(scan.From(TableTag::HeaderCell, 0), 6u);
  EXPECT_EQ(scan.From(TableTag::DataCell, 0), 10u);
  EXPECT_EQ(scan.From(TableTag::HeaderCellEnd, 0), 14u);
  EXPECT_EQ(scan.From(TableTag::DataCellEnd, 0), 19u);
  EXPECT_EQ(scan.From(TableTag::RowEnd, 0), 24u);
  // "</td" without its ">" is no cell end; "</Tr" at the very end is a row end.
  EXPECT_EQ(scan.From(TableTag::DataCellEnd, 20), kNotFound);
  EXPECT_EQ(scan.From(TableTag::RowEnd, 25), 37u);
  EXPECT_EQ(scan.From(TableTag::Row, 1), kNotFound);
}

}  // namespace
}  // namespace nimbrell
