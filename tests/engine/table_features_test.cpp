// The features a table's kind is read from: what the markup facts note
// while the grid reading walks the table, and what the grid's text adds up
// to.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "grid_reading.h"
#include "understand/table_features.h"

namespace nimbrell {
namespace {

using test_support::ReadGridTables;

// The features of every table of the page, in post-order.
std::vector<TableFeatures> FeaturesOf(std::string_view page, bool keepMarkup = true) {
  // Without keepMarkup the page is read for its text and grid alone, which leaves the features
  // taken from attributes at their values for "not there".
  GridParseSettings settings;
  settings.keepMarkup = keepMarkup;
  std::vector<TableFeatures> tables;
  // Features are read inside the callback, while the grid is at hand, and only they are kept. The
  // cell limit is the one a run has by default.
  ReadGridTables(
      page, [&](GridTable& table) { tables.push_back(ReadTableFeatures(table)); },
      RunOptions().maxGridCells, settings);
  return tables;
}

// Finds a feature's value by its name, relying on the names and the values having the same order.
double Feature(const TableFeatures& features, std::string_view name) {
  const std::span<const std::string_view> names = TableFeatureNames();
  const auto at = std::find(names.begin(), names.end(), name);
  // ADD_FAILURE does not leave the function, so a misspelt name needs a value to return. Reading
  // features at the end position would be out of range; -999 is far from the expected values and
  // fails the caller's comparison too.
  if (at == names.end()) ADD_FAILURE() << "no feature " << name;
  return at == names.end() ? -999 : features[at - names.begin()];
}

struct FeatureCase {
  const char* page;
  // Post-order puts inner tables before the one around them: for two tables nested in a third, 0
  // and 1 are the inner ones and 2 is the outer.
  int table;  // 0-based, in post-order
  const char* feature;
  // Shares are fractions, counts whole numbers, and -1 is a border that was not given. For
  // all_link_text, the linked ab and x are 3 of the 10 characters in ab, x, abcdef and y, hence
  // 0.3.
  double expected;
};

// Each row checks one feature, so a page is repeated where several are of interest. Some values
// show what is measured: scope_share is 0.5 for one of two header cells, the data cells left out;
// row1_digits is the mean over cells, a1 giving 0.5 and b 0, hence 0.25; text_total counts
// characters, 2 for six bytes. A class counts as near on the table's parent, but no longer on its
// fourth ancestor. In column_alike, the cells below the first row agree 2 of 3 times in one column
// and 3 of 3 in the other, and the mean is taken.
const FeatureCase kCases[] = {
    // Markup of the table itself.
    {"<table><caption>T</caption><tr><td>a</table>", 0, "caption", 1},
    {"<table><tr><td>a</table>", 0, "caption", 0},
    {"<table summary='Navigation header'><tr><td>a</table>", 0, "summary", 1},
    {"<table><thead><tr><th>a</thead><tfoot><tr><td>f</tfoot><tr><td>b</table>", 0, "thead", 1},
    {"<table><thead><tr><th>a</thead><tfoot><tr><td>f</tfoot><tr><td>b</table>", 0, "tfoot", 1},
    {"<table><colgroup><col></colgroup><tr><td>a</table>", 0, "col", 1},
    {"<table border=2><tr><td>a</table>", 0, "border", 2},
    {"<table border><tr><td>a</table>", 0, "border", 1},
    {"<table border=0><tr><td>a</table>", 0, "border", 0},
    {"<table><tr><td>a</table>", 0, "border", -1},
    {"<table cellspacing=0><tr><td>a</table>", 0, "cellspacing", 1},
    {"<table role=Presentation><tr><td>a</table>", 0, "role_presentation", 1},
    {"<table><tr><th scope=col>a<th>b<tr><td>1<td>2</table>", 0, "scope_share", 0.5},
    {"<table><tr><th scope=col>a<th>b<tr><td>1<td>2</table>", 0, "th_cells", 2},
    {"<table><tr><th abbr=x>a<tr><td headers=h>1</table>", 0, "abbr", 1},
    {"<table><tr><th abbr=x>a<tr><td headers=h>1</table>", 0, "headers_share", 0.5},
    // Words of the class and id, the table's own and those just around it.
    {"<table class='navheader'><tr><td>a</table>", 0, "own_nav", 1},
    {"<table class='navheader'><tr><td>a</table>", 0, "own_head", 1},
    {"<table id='Sidebar'><tr><td>a</table>", 0, "own_side", 1},
    {"<div class='admonition'><table><tr><td>a</table></div>", 0, "near_admon", 1},
    {"<div class='admonition'><table><tr><td>a</table></div>", 0, "own_admon", 0},
    {"<div class='note'><div><div><div><table><tr><td>a</table></div></div></div></div>", 0,
     "near_note", 0},
    {"<table summary='Navigation header'><tr><td>a</table>", 0, "summary_nav", 1},
    {"<table summary='Navigation header'><tr><td>a</table>", 0, "summary_foot", 0},
    // Elements around it, and tables nested.
    {"<nav><table><tr><td>a</table></nav>", 0, "in_nav", 1},
    {"<form><table><tr><td>a</table></form>", 0, "in_form", 1},
    {"<footer><table><tr><td>a</table></footer>", 0, "in_footer", 1},
    {"<table><tr><td>a</table>", 0, "in_nav", 0},
    {"<table><tr><td><table><tr><td>x</table><td><table><tr><td>y</table></table>", 2,
     "tables_inside", 2},
    {"<table><tr><td><table><tr><td>x</table><td><table><tr><td>y</table></table>", 0,
     "tables_outside", 1},
    // What the cells hold.
    {"<table><tr><td><a href=x>a</a> <a>b</a><td>c</table>", 0, "row1_links", 1},
    {"<table><tr><td><img src=i><td>c</table>", 0, "all_images", 0.5},
    {"<table><tr><td><a><b>ab</b></a>cd<td>x</table>", 0, "col1_link_text", 0.5},
    {"<table><tr><td><a>ab</a><td><a>x</a><tr><td>abcdef<td>y</table>", 0, "row1_link_text", 1},
    {"<table><tr><td><a>ab</a><td><a>x</a><tr><td>abcdef<td>y</table>", 0, "all_link_text", 0.3},
    {"<table><tr><td><input><td>c</table>", 0, "col1_inputs", 1},
    {"<table><tr><td><pre>x</pre><td>c</table>", 0, "colN_code", 0},
    {"<table><tr><td><pre>x</pre><td>c</table>", 0, "col1_code", 1},
    {"<table><tr><td colspan=2>a<tr><td>b<td>c</table>", 0, "row1_spans", 1},
    {"<table><tr><td>a<td>b<td>c<tr><td>d<td>e<td>f<tr><td>g<td>h<td>i</table>", 0, "rowN_th", 0},
    // What the grid's text adds up to.
    {"<table><tr><td>a<td>b<td>c<tr><td>d<td>e<td>f</table>", 0, "rows", 2},
    {"<table><tr><td>a<td>b<td>c<tr><td>d<td>e<td>f</table>", 0, "columns", 3},
    {"<table><tr><th>a<tr><td>d</table>", 0, "head_rows", 1},
    {"<table><tr><td>ab<td>abcd</table>", 0, "row1_length", 3},
    {"<table><tr><td>ab<td>abcd</table>", 0, "row1_length_spread", 1},
    {"<table><tr><td>\xE8\xA1\xA8\xE6\xA0\xBC</table>", 0, "text_total", 2},
    {"<table><tr><td>12<td>x<tr><td>3.5<td><tr><td>a<td>y</table>", 0, "col1_numeric", 2.0 / 3},
    {"<table><tr><td>12<td>x<tr><td>3.5<td><tr><td>a<td>y</table>", 0, "colN_empty", 1.0 / 3},
    {"<table><tr><td>12<td>x<tr><td>3.5<td><tr><td>a<td>y</table>", 0, "colN_letters", 2.0 / 3},
    {"<table><tr><td>a1<td>b</table>", 0, "row1_digits", 0.25},
    {"<table><tr><td colspan=2>Title<tr><td>b<td>c</table>", 0, "row1_repeated", 0.5},
    {"<table><tr><td>k<td>v<tr><td>1<td>x<tr><td>2<td>y<tr><td>c<td>z</table>", 0, "column_alike",
     (2.0 / 3 + 1) / 2},
    // Cells that read as layout.
    {"<table><tr><td>Note:<td>Some words</table>", 0, "first_cell_admonition", 1},
    {"<table><tr><td>Notes<td>Some words</table>", 0, "first_cell_admonition", 0},
    {"<table><tr><td>x<td>\xE8\xAD\xA6\xE5\x91\x8A</table>", 0, "admonition_cells", 1},
    {"<table><tr><td>Prev<td>Up<td>Next<td>Chapter 2</table>", 0, "navigation_share", 0.75},
    {"<table><tr><td>Zur\xC3\xBC"
     "ck<td>Pr\xC3\xA9"
     "c\xC3\xA9"
     "dent</table>",
     0, "navigation_cells", 2},
    {"<table><tr><td>\xC2\xAB<td>(<td>)<td>f(x)</table>", 0, "punctuation_share", 0.5},
    {"<table><tr><td>ab<td>abcdef<td>a</table>", 0, "longest", 6},
    {"<table><tr><td>ab<td>c</table>", 0, "link_density", 0},
    {"<table><tr><td><a>ab</a><td>c</table>", 0, "link_density", 0.25},
};

TEST(TableFeaturesTest, ReadsTheMarkupAndTheText) {
  for (const FeatureCase& c : kCases) {
    // The cases share one test, so the trace is what tells which page and feature failed.
    SCOPED_TRACE(std::string(c.page) + " " + c.feature);
    const std::vector<TableFeatures> tables = FeaturesOf(c.page);
    // Guards the index below. Being fatal, it ends the whole test, and the cases after it do not
    // run.
    ASSERT_GT(tables.size(), static_cast<std::size_t>(c.table));
    // The tolerance is for values such as 2.0 / 3, which have no exact binary form and may be
    // rounded differently on the way.
    EXPECT_NEAR(Feature(tables[c.table], c.feature), c.expected, 1e-6);
  }
}

// A page read without markup keeps none of the attributes the facts read,
// and says so.
TEST(TableFeaturesTest, WithoutMarkupTheFactsAreUnknown) {
  const std::string page = "<table class=nav border=1><caption>C</caption><tr><td>a</table>";
  // The at(0) throws if the page gave no table, and the features are copied out before the
  // temporary vector ends.
  const TableFeatures with = FeaturesOf(page).at(0);
  const TableFeatures without = FeaturesOf(page, false).at(0);
  EXPECT_EQ(Feature(with, "markup_known"), 1);
  EXPECT_EQ(Feature(with, "own_nav"), 1);
  // This feature is what separates "no such class" from "not known", since own_nav is 0 in both
  // cases.
  EXPECT_EQ(Feature(without, "markup_known"), 0);
  EXPECT_EQ(Feature(without, "own_nav"), 0);
  // The page does have border=1, yet the value is the same -1 as for a table without the
  // attribute.
  EXPECT_EQ(Feature(without, "border"), -1);
  // The grid does not depend on the markup being kept, so features of its shape stay right.
  EXPECT_EQ(Feature(without, "rows"), 1);
}

// Names must be distinct because a search by name stops at the first match, which would hide a
// second feature of that name.
TEST(TableFeaturesTest, NamesAreOnePerFeature) {
  const std::span<const std::string_view> names = TableFeatureNames();
  EXPECT_EQ(names.size(), kTableFeatureCount);
  // A set drops repeats, so its size equals the count only when no name occurs twice.
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
}

}  // namespace
}  // namespace nimbrell
