#include "classic/table_isolation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "whole_text.h"

namespace nimbrell {
namespace {

using test_support::WholeText;

struct Handed {
  std::string text;
  bool last;
};

// Every table the document hands out, in order.
std::vector<Handed> AllTables(const std::string& docText) {
  DocText doc = test_support::DocTextOf(docText);
  TableIsolation isolation(doc);
  std::vector<Handed> tables;
  while (true) {
    const IsolatedTable table = isolation.IsolateNextTable();
    if (!table.found) break;
    tables.push_back({std::string(table.tableText), table.isLastTable});
    if (table.isLastTable) break;
  }
  return tables;
}

TEST(TableIsolation, HandsOutInnermostFirstAndCutsEachTableOut) {
  DocText doc = test_support::DocTextOf(
      " <table><tr><td>A</td><td><table><tr><td>B</td></tr></table></td></tr> </table>"
      " <table><tr><td>C</td></tr></table>");
  TableIsolation isolation(doc);
  struct Step {
    const char* text;
    const char* docAfter;
  };
  const Step steps[] = {
      {"<tr><td>B</td></tr>",
       " <table><tr><td>A</td><td></td></tr> </table> <table><tr><td>C</td></tr></table>"},
      {"<tr><td>A</td><td></td></tr> ", "  <table><tr><td>C</td></tr></table>"},
      {"<tr><td>C</td></tr>", "  "},
  };
  for (const Step& step : steps) {
    const IsolatedTable table = isolation.IsolateNextTable();
    ASSERT_TRUE(table.found);
    EXPECT_EQ(table.tableText, step.text);
    EXPECT_FALSE(table.isLastTable);
    EXPECT_EQ(WholeText(doc), step.docAfter);
  }
  EXPECT_FALSE(isolation.IsolateNextTable().found);
  EXPECT_EQ(WholeText(doc), "  ");
}

TEST(TableIsolation, EdgeCases) {
  struct Case {
    const char* name;
    std::string doc;
    std::vector<Handed> tables;
  };
  const Case cases[] = {
      {"no table", " just text </td>", {}},
      {"empty document", "", {}},
      {"caseless patterns",
       " <TaBlE><tr><td>x</td></tr></tAbLe>",
       {{"<tr><td>x</td></tr>", false}}},
      {"a blank after the slash is no closing tag",
       " <table>a</ table>",
       {{"<table>a</ table>", true}}},
      {"the 8th character of a closing tag is cut whatever it is",
       " <table>a</table >b<table>c</table>",
       {{"a", false}, {"c", false}}},
      {"a closing tag without its > at the very end", " <table>a</table", {{"a", false}}},
      {"a > inside an attribute ends the opening tag",
       " <table title='1>2'>x</table>",
       {{"2'>x", false}}},
      {"longer tag names count", " <tablex>a</tablexyz>", {{"a", false}}},
      // An opening tag directly followed by its closing tag: the first ">"
      // lies after the closing tag's start, and the table is empty.
      {"opening tag without >", " <table</table><table>b</table>", {{"", false}, {"b", false}}},
      // No ">" anywhere after the opening tag: the table is empty too, and
      // is still cut out, so the table around it is handed out without it.
      {"no > at all", " ab <table x </table", {{"", false}}},
      {"no > at all, nested", " <table <table x </table y </table", {{"", false}, {"", false}}},
      // A stray closing tag is skipped; the tables after it are handled.
      {"stray closing tag first",
       " x </table> <table><tr><td>y</td></tr></table>",
       {{"<tr><td>y</td></tr>", false}}},
      {"stray closing tag between tables",
       " <table>a</table></table><table>b</table>",
       {{"a", false}, {"b", false}}},
      // With no closing tag left, the first opening tag left begins the last
      // table, even one that encloses tables already handed out.
      {"unterminated last table",
       " <table><tr><td>a</td></tr></table> <table><tr><td>b</td></tr>",
       {{"<tr><td>a</td></tr>", false}, {"<table><tr><td>b</td></tr>", true}}},
      {"unterminated table around a complete one",
       " <table id=o><tr><td><table><tr><td>i</td></tr></table></td></tr>",
       {{"<tr><td>i</td></tr>", false}, {"<table id=o><tr><td></td></tr>", true}}},
      {"two unterminated tables", " <table>a<table>b", {{"<table>a<table>b", true}}},
      // A cut can join text into an opening tag; it counts like any other.
      {"opening tag formed by a cut",
       " <<table>x</table>TABLE>y</table>",
       {{"x", false}, {"y", false}}},
      // A closing tag formed by a cut lies before the search position and
      // is never found; tables after it still are.
      {"closing tag formed by a cut",
       " <<table>x</table>/table>z<table>w</table>",
       {{"x", false}, {"w", false}}},
      {"deep nesting",
       " <table>1<table>2<table>3</table>2</table>1</table>",
       {{"3", false}, {"22", false}, {"11", false}}},
      // The character after "</TABLE" may be a multi-byte one: all of it goes.
      {"multi-byte 8th character", " <table>a</table\xC3\xA9z", {{"a", false}}},
  };
  for (const Case& c : cases) {
    const std::vector<Handed> tables = AllTables(c.doc);
    ASSERT_EQ(tables.size(), c.tables.size()) << c.name;
    for (std::size_t i = 0; i < tables.size(); ++i) {
      EXPECT_EQ(tables[i].text, c.tables[i].text) << c.name << ", table " << i + 1;
      EXPECT_EQ(tables[i].last, c.tables[i].last) << c.name << ", table " << i + 1;
    }
  }
}

TEST(TableIsolation, LeavesTheRestAfterAMultiByteCut) {
  DocText doc = test_support::DocTextOf(" <table>a</table\xC3\xA9z");
  TableIsolation isolation(doc);
  ASSERT_TRUE(isolation.IsolateNextTable().found);
  EXPECT_EQ(WholeText(doc), " z");
}

TEST(TableIsolation, HandlesThousandsOfTablesSideBySideAndNested) {
  std::string doc = " ";
  for (int i = 0; i < 3000; ++i) doc += "<table>" + std::to_string(i) + "</table>";
  for (int i = 0; i < 3000; ++i) doc += "<table>";
  doc += "core";
  for (int i = 0; i < 3000; ++i) doc += "</table>";
  const std::vector<Handed> tables = AllTables(doc);
  ASSERT_EQ(tables.size(), 6000u);
  EXPECT_EQ(tables[2999].text, "2999");
  EXPECT_EQ(tables[3000].text, "core");
  EXPECT_EQ(tables[5999].text, "");
}

}  // namespace
}  // namespace nimbrell
