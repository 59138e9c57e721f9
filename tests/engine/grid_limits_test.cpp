// What the grid reading makes of pages past the limits that keep its parse
// in proportion to the page (grid/token_limits.h): elements nested past the
// depth limit, deeply nested tables, and repeated or countless attributes.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "grid_reading.h"

namespace nimbrell {
namespace {

using test_support::ReadGridTables;

// Each table of the page in post-order: its caption, then its rows with the
// fields joined by '|'.
std::vector<std::vector<std::string>> Tables(const std::string& page) {
  std::vector<std::vector<std::string>> tables;
  ReadGridTables(page, [&](GridTable& table) {
    std::vector<std::string> lines{"caption: " + table.Caption()};
    std::vector<std::string_view> fields;
    while (table.NextRow(fields)) {
      std::string line;
      for (std::string_view field : fields) line.append(line.empty() ? "" : "|").append(field);
      lines.push_back(line);
    }
    tables.push_back(lines);
  });
  return tables;
}

// The prefix followed by the number.
std::string Numbered(std::string_view prefix, std::size_t number) {
  std::string out(prefix);
  out += std::to_string(number);
  return out;
}

std::string Repeat(std::string_view piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Levels of nesting well past the parse's depth limit (512 open elements).
constexpr std::size_t kPastTheLimit = 1500;

// Every level's text stays, in order, and a table opened below the limit
// comes out whole; its cell's neighbour is still the next cell.
TEST(GridLimits, ElementsNestedPastTheDepthLimitKeepTheirTextAndTables) {
  std::string words, expectedWords;
  for (std::size_t level = 1; level <= kPastTheLimit; ++level) {
    words += Numbered("<div>", level);
    expectedWords += Numbered(level > 1 ? " " : "", level);
  }
  const std::string inner =
      "<table><caption>deep</caption><tr><td colspan=2>a<td>b<tr><th>c<td>d<td>e</table>";
  const std::string page = "<table><tr><td>" + words + inner + " tail" +
                           Repeat("</div>", kPastTheLimit) + "</td><td>right</table>";
  const auto tables = Tables(page);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0], (std::vector<std::string>{"caption: deep", "a|a|b", "c|d|e"}));
  EXPECT_EQ(tables[1], (std::vector<std::string>{"caption: " + expectedWords + " tail",
                                                 expectedWords + " tail|right"}));
}

// Formatting elements closed at the limit leave the text around them whole
// and in order, and the cell still ends where the page ends it.
TEST(GridLimits, FormattingElementsPastTheDepthLimitKeepTheirText) {
  const std::string page = "<table><tr><td>" + Repeat("<b>x<i>y", kPastTheLimit) +
                           "<u>z</u></td><td>next</td></tr></table>";
  const auto tables = Tables(page);
  ASSERT_EQ(tables.size(), 1u);
  const std::string cell = Repeat("xy", kPastTheLimit) + "z";
  EXPECT_EQ(tables[0], (std::vector<std::string>{"caption: " + cell, cell + "|next"}));
}

// The first field of every row of every table, and how many tables hold
// each field.
std::map<std::string, std::size_t> FieldCounts(
    const std::vector<std::vector<std::string>>& tables) {
  std::map<std::string, std::size_t> counts;
  for (const auto& table : tables) {
    for (std::size_t row = 1; row < table.size(); ++row) {
      std::string_view line = table[row];
      for (std::size_t bar; (bar = line.find('|')) != std::string_view::npos;) {
        ++counts[std::string(line.substr(0, bar))];
        line.remove_prefix(bar + 1);
      }
      ++counts[std::string(line)];
    }
  }
  return counts;
}

// Tables nested past the depth limit open beside one another at the limit
// instead of inside: each keeps its own cell, none is lost, and the page's
// end tags for the tables ended early do not end the tables outside them,
// whose cells after the nested ones stay theirs.
TEST(GridLimits, TablesNestedPastTheDepthLimitKeepTheirCells) {
  const std::size_t depth = kPastTheLimit / 4;  // five open elements a level
  std::string page;
  for (std::size_t i = 0; i < depth; ++i) page += Numbered("<table><tr><td>L", i) + "<div>";
  for (std::size_t i = depth; i-- > 0;) page += Numbered("</div></td><td>R", i) + "</table>";
  const auto tables = Tables(page);
  ASSERT_EQ(tables.size(), depth);
  std::map<std::string, std::vector<std::string>> byFirstField;
  for (const auto& table : tables)
    byFirstField[table.at(1).substr(0, table.at(1).find('|'))] = table;
  ASSERT_EQ(byFirstField.size(), depth);  // each table opens with its own L cell
  const auto counts = FieldCounts(tables);
  for (std::size_t level = 0; level < depth; ++level) {
    EXPECT_EQ(counts.count(Numbered("L", level)), 1u) << level;
    EXPECT_EQ(counts.count(Numbered("R", level)), 1u) << level;
  }
  EXPECT_EQ(counts.size(), 2 * depth);
  // Levels well inside the limit are nested as the page says.
  for (std::size_t level = 0; level < 90; ++level) {
    EXPECT_EQ(byFirstField[Numbered("L", level)].at(1),
              Numbered("L", level) + Numbered("|R", level));
  }
}

// Templates and selects hold one another without end and are never closed
// early: past the limit they are not made, so the page's parse keeps to a
// small budget, and with their end tags dropped in turn the page's own end
// tags bring it back to the cell they were opened in.
TEST(GridLimits, TemplatesAndSelectsNestedPastTheDepthLimitAreNotMade) {
  const auto page = [](std::size_t levels) {
    return "<table><tr><td>a<td>" + Repeat("<select><template>x", levels) +
           Repeat("</template></select>", levels) + "b<td>c</table><table><tr><td>after</table>";
  };
  GridParseSettings settings;
  settings.memoryBudget = std::size_t{8} << 20;
  const std::string once = test_support::GridTablesText(page(1), settings);
  ASSERT_NE(once.find("after"), std::string::npos);
  EXPECT_EQ(test_support::GridTablesText(page(40000), settings), once);
}

// Tables opened and never closed, through each way a table nests, come out
// one for each opening with its own text (its caption or first field),
// however deep the page goes.
TEST(GridLimits, UnclosedTablesPastTheDepthLimitEachKeepTheirText) {
  const std::string_view openings[] = {"<table><tr><td>", "<TABLE border=1><TR><TH>",
                                       "<table><caption>", "<table><td><b>", "<table><td><p>"};
  for (std::string_view opening : openings) {
    std::string page;
    std::set<std::string> words;
    for (std::size_t i = 0; i < kPastTheLimit; ++i) {
      page += std::string(opening) + Numbered("w", i);
      words.insert(Numbered("caption: w", i));
    }
    std::set<std::string> captions;
    for (const auto& table : Tables(page)) captions.insert(table.at(0));
    EXPECT_EQ(captions, words) << opening;
  }
}

// Of repeated attribute names the first counts, whatever else the tag holds.
TEST(GridLimits, TheFirstOfARepeatedSpanCounts) {
  struct Case {
    std::string attributes;
    std::vector<std::string> rows;
  };
  std::string many;
  for (std::size_t i = 0; i < 5000; ++i) many += Numbered(" a", i) + Numbered("=", i);
  const Case cases[] = {
      {" colspan=2 colspan=3", {"a|a|b", "c|d|e"}},
      {" COLSPAN=2 colspan=1", {"a|a|b", "c|d|e"}},
      {" colspan=1 ColSpan=2", {"a|b|", "c|d|e"}},
      {" rowspan=2 class=x rowspan=1", {"a|b||", "a|c|d|e"}},
      {many + " colspan=2" + many + " colspan=1", {"a|a|b", "c|d|e"}},
  };
  for (const Case& c : cases) {
    const auto tables =
        Tables("<table><tr><td" + c.attributes + ">a<td>b<tr><td>c<td>d<td>e</table>");
    ASSERT_EQ(tables.size(), 1u);
    const std::vector<std::string> rows(tables[0].begin() + 1, tables[0].end());
    EXPECT_EQ(rows, c.rows) << c.attributes.substr(0, 40);
  }
}

// Whitespace between the parts of a table is never read, and is not kept;
// whitespace in a cell, and whitespace that the tree builder joins to the
// text after it (moved out of the table, into the cell around it), is.
// Past the depth limit a dropped tag can stand between the two.
TEST(GridLimits, BlanksBesideTableStructureStayWhereTheyAreRead) {
  const struct {
    std::string page;
    std::size_t table;  // in post-order
    std::string row;
  } cases[] = {
      {"<table>\n <tr> <td>a <b>x</b> <i>y</i> </td>\n</tr>\n</table>", 0, "a x y"},
      {"<table><tr><td>p<table> \n q<tr><td>1</table>r</table>", 1, "p qr"},
      // The innermost table opens beside the one of "a" (ended early), in
      // the cell of "b"; the blank before the dropped template stays.
      {Repeat("<table><tr><td>", 127) + "b<table><tr><td>a<table><tr> <template>x<tr><td>1</table>",
       2, "b x"},
  };
  for (const auto& c : cases) {
    const auto tables = Tables(c.page);
    ASSERT_GT(tables.size(), c.table) << c.page.substr(0, 80);
    ASSERT_EQ(tables[c.table].size(), 2u) << c.page.substr(0, 80);
    EXPECT_EQ(tables[c.table][1], c.row) << c.page.substr(0, 80);
  }
}

}  // namespace
}  // namespace nimbrell
