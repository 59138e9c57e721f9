// A row's delimited line is made only for what needs it: a text file and a
// pattern still to match ask for it, a page document writes the fields.

#include "table/table_row.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/delimited_line.h"
#include "output/json_output.h"
#include "output/table_text_files.h"
#include "output/workbook_output.h"
#include "recording_view.h"
#include "table/table_writer.h"

namespace nimbrell {
namespace {

using test_support::RecordingView;
using test_support::TempDir;

// Makes comma lines and counts them.
class CountingMaker final : public RowLineMaker {
 public:
  std::string_view LineOf(std::span<const std::string_view> fields,
                          const RowLinks* links) override {
    // Counts calls, not distinct rows, so a row that asked twice for its line would show up as a
    // higher number.
    ++made;
    return lines.LineOf(fields, links);
  }
  int made = 0;

 private:
  // Comma mode quotes a field that itself holds a comma, so the fields a and b,c come out as
  // a,"b,c".
  GridLineMaker lines{SeparatorMode::Comma};
};

TEST(TableRow, MakesTheLineOfItsFieldsOnlyWhenAskedAndOnce) {
  CountingMaker maker;
  const std::string_view fields[] = {"a", "b,c"};
  const TableRow row(fields, nullptr, maker);
  EXPECT_EQ(row.fields().size(), 2u);
  // Reading the fields has not called the maker; the first line() below does, and the second gets
  // the same text with the count still at 1.
  EXPECT_EQ(maker.made, 0);
  EXPECT_EQ(row.line(), "a,\"b,c\"");
  EXPECT_EQ(row.line(), "a,\"b,c\"");
  EXPECT_EQ(maker.made, 1);
}

TEST(TableRow, ARowThatComesAsItsLineIsItsOneField) {
  // No maker is passed here: the text given is the line already, and its TAB does not split it
  // into two fields.
  const TableRow row(std::string_view("a\tb"));
  EXPECT_EQ(row.line(), "a\tb");
  ASSERT_EQ(row.fields().size(), 1u);
  EXPECT_EQ(row.fields()[0], "a\tb");
  EXPECT_EQ(row.links(), nullptr);
}

OutputPlace PlaceIn(const TempDir& dir) {
  return {.outDir = dir.str() + "/", .baseName = "page", .page = "page.html", .inputs = {},
          .claims = {}};
}

// Rows written through a writer to each output: how many lines were made.
TEST(TableRow, OnlyATextFileOrAPatternStillToMatchAsksForTheLine) {
  using MakeOutput = std::function<std::unique_ptr<TableOutput>(const TempDir&)>;
  // Each output is a factory because the writer takes ownership of it and every case needs one
  // bound to its own directory.
  const MakeOutput textFiles = [](const TempDir& dir) {
    return std::make_unique<TableTextFiles>(PlaceIn(dir), ".csv");
  };
  const MakeOutput json = [](const TempDir& dir) {
    return std::make_unique<JsonOutput>(PlaceIn(dir));
  };
  const MakeOutput workbook = [](const TempDir& dir) {
    return std::make_unique<WorkbookOutput>(PlaceIn(dir), false);
  };
  TableSelection byRows;
  byRows.minRows = 2;
  TableSelection byPattern;
  // Row a is tried and fails, row b matches, and row c needs no try: 2 lines. A text file needs
  // all 3 anyway, and the pattern shares them, so its count stays 3.
  byPattern.pattern = "b";  // the second row matches
  const struct {
    const char* name;
    MakeOutput output;
    TableSelection selection;
    int made;
  } kCases[] = {
      {"text files", textFiles, {}, 3},
      {"JSON document", json, {}, 0},
      {"workbook", workbook, {}, 0},
      {"JSON document, rows counted", json, byRows, 0},
      {"workbook, rows counted", workbook, byRows, 0},
      {"JSON document, a pattern", json, byPattern, 2},
      {"workbook, a pattern", workbook, byPattern, 2},
      {"text files, a pattern", textFiles, byPattern, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Declared before the writer, so the directory outlives the output that writes into it.
    TempDir dir;
    RecordingView view;
    TableWriter writer(view, c.output(dir), c.selection);
    // One maker serves all three rows, so its count is the total for the table.
    CountingMaker maker;
    writer.BeginTable({.caption = "", .rows = 3, .columns = 1});
    std::int64_t rowNo = 0;
    for (const std::string_view text : {"a", "b", "c"}) {
      // The row is a temporary over this array, which lasts until the end of the loop pass.
      const std::string_view fields[] = {text};
      EXPECT_TRUE(writer.WriteRow(TableRow(fields, nullptr, maker)));
      writer.RowFinished({.row = ++rowNo, .columns = 1, .caption = {}});
    }
    writer.EndTable();
    writer.Finish();
    EXPECT_EQ(maker.made, c.made);
    EXPECT_EQ(view.entries.size(), 1u);  // the table is kept
  }
}

}  // namespace
}  // namespace nimbrell
