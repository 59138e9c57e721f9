/*
 * Pins the exact text of results-list entries. Two tests run lists of cases, one varying the
 * counts and the other the remaining fields, and compare the results with lines written out by
 * hand, so a change of format has to be made here as well. The last test writes a table row by row
 * through a TableWriter and compares the entry shown after each row.
 */
#include "nimbrell/results_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "recording_view.h"
#include "table/table_writer.h"
#include "table_entry.h"
#include "table_files.h"

namespace nimbrell {
namespace {

using test_support::Caption;
using test_support::EntryText;

struct Counts {
  std::int64_t rows;
  std::int64_t columns;
};

// The counts are right-aligned in their fields; one that outgrows its field
// widens the line.
TEST(ResultsEntry, CountsFillTheirFieldsOrWidenTheLine) {
  // The literals fix the layout: rows in six places, a blank, columns in five places, then " - ".
  // So 10 and 12 give four blanks before 10, and four before 12, the first of which is the
  // dividing one. With 1000000 rows the number takes seven places and the rest of the line moves
  // right by one; no digit is dropped.
  const struct {
    Counts counts;
    const char* line;
  } cases[] = {
      {{2, 3}, "     2     3 - page01.txt = Caption"},
      {{10, 12}, "    10    12 - page01.txt = Caption"},
      {{999999, 99999}, "999999 99999 - page01.txt = Caption"},
      {{1000000, 2}, "1000000     2 - page01.txt = Caption"},  // rows outgrow their field
      {{6, 100000}, "     6 100000 - page01.txt = Caption"},   // so do columns
      {{1000001, 123456}, "1000001 123456 - page01.txt = Caption"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryText(c.counts.rows, c.counts.columns, "page01.txt", "Caption"), c.line);
  }
}

// Each field of an entry has its place in the line, in its name or in its
// caption part.
TEST(ResultsEntry, EachFieldHasItsPlaceInTheLine) {
  // Gives each case the same counts, so that each line begins alike and a case names only the
  // fields it is about. The entry is taken by value and handed back changed. Designated
  // initializers must follow the order in which TableEntry declares its fields, so a new case has
  // to keep that order.
  const auto entry = [](TableEntry fields) {
    fields.rows = 3;
    fields.columns = 2;
    return fields;
  };
  // The line is the counts, " - ", the name and, when there is a caption, " = " and the caption
  // part. An absent caption and an empty one both give an empty caption part; only the " = " in
  // the line tells them apart. The number shows when numbered is set, even as #0. Cut notes come
  // before the caption, rows first, parted by single blanks, with no blank left behind when the
  // caption is empty.
  const struct {
    TableEntry entry;
    const char* line;
    const char* name;
    const char* caption;
  } cases[] = {
      {entry({.file = "page01.txt"}), "     3     2 - page01.txt", "page01.txt", ""},
      {entry({.file = "page01.txt", .caption = Caption("")}),
       "     3     2 - page01.txt = ", "page01.txt", ""},
      {entry({.number = 3, .file = "page.json", .numbered = true, .caption = Caption("Prices")}),
       "     3     2 - page.json #3 = Prices", "page.json #3", "Prices"},
      {entry({.number = 12, .file = "page.xlsx", .numbered = true, .sheet = "Prices (2)"}),
       "     3     2 - page.xlsx #12 [Prices (2)]", "page.xlsx #12 [Prices (2)]", ""},
      {entry({.file = "page01.tsv",
              .caption = Caption("x"),
              .cutAtCells = CellLimitCut{3000, false}}),
       "     3     2 - page01.tsv = [cut at 3000 cells] x", "page01.tsv", "[cut at 3000 cells] x"},
      {entry(
           {.file = "page02.tsv", .caption = Caption(""), .cutAtCells = CellLimitCut{3000, true}}),
       "     3     2 - page02.tsv = [cut at 3000 cells on the page]", "page02.tsv",
       "[cut at 3000 cells on the page]"},
      {entry({.number = 1,
              .file = "page.xlsx",
              .numbered = true,
              .sheet = "T",
              .caption = Caption("a = b"),
              .cutAtRows = 5,
              .cutAtCells = CellLimitCut{90, false}}),
       "     3     2 - page.xlsx #1 [T] = [cut at 5 rows] [cut at 90 cells] a = b",
       "page.xlsx #1 [T]", "[cut at 5 rows] [cut at 90 cells] a = b"},
      {entry({.file = "page01.tsv",
              .caption = Caption("x"),
              .cutAtSpannedText = SpannedTextCut{4096, false}}),
       "     3     2 - page01.tsv = [cut at 4096 bytes of spanned text] x", "page01.tsv",
       "[cut at 4096 bytes of spanned text] x"},
      {entry({.file = "page02.tsv",
              .caption = Caption(""),
              .cutAtSpannedText = SpannedTextCut{4096, true}}),
       "     3     2 - page02.tsv = [cut at 4096 bytes of spanned text on the page]", "page02.tsv",
       "[cut at 4096 bytes of spanned text on the page]"},
      {entry({.file = "page.xlsx",
              .numbered = true,
              .caption = Caption("y"),
              .cutAtRows = 5,
              .cutAtSpannedText = SpannedTextCut{4096, false}}),
       "     3     2 - page.xlsx #0 = [cut at 5 rows] [cut at 4096 bytes of spanned text] y",
       "page.xlsx #0", "[cut at 5 rows] [cut at 4096 bytes of spanned text] y"},
      {entry({.file = "page.xlsx", .numbered = true, .caption = Caption(""), .cutAtRows = 5}),
       "     3     2 - page.xlsx #0 = [cut at 5 rows]", "page.xlsx #0", "[cut at 5 rows]"},
      // No caption part, no note of a cut either: the table's file is just open.
      {entry({.file = "page01.tsv", .cutAtCells = CellLimitCut{3000, false}}),
       "     3     2 - page01.tsv", "page01.tsv", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryLine(c.entry), c.line);
    // The whole line goes into the message because several cases share a name or an empty caption
    // part, which alone would not tell which case failed.
    EXPECT_EQ(EntryName(c.entry), c.name) << c.line;
    EXPECT_EQ(EntryCaption(c.entry), c.caption) << c.line;
  }
}

// A refresh shows the caption the row gives, even when it changes within
// the table to another of the same length, or to a longer one.
TEST(ResultsEntry, ARefreshShowsAnotherCaption) {
  test_support::TableFiles files;
  // "Caption" and "Capture" both have seven letters, so a refresh that compared only lengths would
  // keep the old text. "Captures" is one letter longer, and the empty caption checks that nothing
  // of a longer one stays behind.
  const std::vector<const char*> captions = {"Caption", "Capture", "Captures", ""};
  // Each row is written first and then reported as finished with its number, counted from 1, and
  // the caption of that moment. Four captions therefore give four rows, and the entries expected
  // below have row counts 1 to 4.
  const test_support::WrittenTable written = files.Write([&](TableWriter& writer) {
    std::int64_t row = 0;
    for (const char* caption : captions) {
      writer.WriteRow(TableRow("a"));
      writer.RowFinished({.row = ++row, .columns = 1, .captionLine = false, .caption = caption});
    }
  });
  const std::string& file = written.fileName;
  EXPECT_EQ(written.shown, (std::vector<std::string>{
                               EntryText(1, 1, file, "Caption"), EntryText(2, 1, file, "Capture"),
                               EntryText(3, 1, file, "Captures"), EntryText(4, 1, file, "")}));
}

}  // namespace
}  // namespace nimbrell
