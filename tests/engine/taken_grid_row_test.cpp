// What a failure message shows of the grid row taken last, whether or not
// its line was made, and once the table's layout has overwritten its
// fields.

#include "grid/taken_grid_row.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid_table_source.h"
#include "output/json_output.h"
#include "recording_view.h"
#include "table/run_failure.h"
#include "table/table_writer.h"

namespace nimbrell {
namespace {

using test_support::RecordingView;
using test_support::TempDir;

class ColumnLinks final : public RowLinks {
 public:
  explicit ColumnLinks(std::vector<std::vector<std::string>> links) : links_(std::move(links)) {}
  std::span<const std::string> Of(std::size_t column) const override {
    if (column >= links_.size()) return {};
    return links_[column];
  }

 private:
  std::vector<std::vector<std::string>> links_;
};

TEST(TakenGridRow, ShowsTheRowKeptAsItsLineMadeOrNot) {
  using enum SeparatorMode;
  const struct {
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> links;  // empty: none kept
    SeparatorMode mode;
    std::string line;
  } kCases[] = {
      {{"a", "b,c"}, {}, Comma, "a,\"b,c\""},
      {{""}, {}, Comma, R"("")"},
      {{""}, {{}}, CommaAllQuote, R"("")"},
      {{"x", ""}, {{}, {"u1", "u2"}}, Comma, "x,<u1> <u2>"},
      {{"Apple", "1"}, {{"https://a.example/?q=1,2"}}, CommaAlphaQuote,
       R"("Apple <https://a.example/?q=1,2>",1)"},
      {{"\"q", "t"}, {}, Tab, "\"\"\"q\"\tt"},
      {{}, {}, Tab, ""},
  };
  for (const auto& c : kCases) {
    for (const bool lineMade : {false, true}) {
      SCOPED_TRACE(c.line + (lineMade ? ", line made" : ", line not made"));
      TakenGridRow taken(c.mode);
      std::vector<std::string> texts = c.fields;  // the layout's storage
      const std::vector<std::string_view> fields(texts.begin(), texts.end());
      const ColumnLinks links(c.links);
      const RowLinks* kept = c.links.empty() ? nullptr : &links;
      taken.Take(fields, kept);
      if (lineMade) {
        EXPECT_EQ(TableRow(fields, kept, taken).line(), c.line);
      }
      const std::string lastField = c.fields.empty() ? "" : c.fields.back();
      EXPECT_EQ(taken.Shown().rowText, c.line);  // in hand
      EXPECT_EQ(taken.Shown().cellText, lastField);
      taken.Keep();
      for (std::string& text : texts) text.assign(text.size(), '#');  // the next row's
      EXPECT_EQ(taken.Shown().rowText, c.line);
      EXPECT_EQ(taken.Shown().cellText, lastField);
    }
  }
}

// A page whose second row's cells cannot all be laid out within the budget:
// the failure strikes after the row's first cells took the places of the
// first row's.
std::string PageFailingInItsSecondRow() {
  std::string page = "<table><tr><td>first</td><td colspan=63>one, two</td></tr><tr>";
  for (int cell = 0; cell < 64; ++cell) page += "<td>" + std::string(64 * 1024, 'y') + "</td>";
  return page + "</tr></table>";
}

// The failure message of a run into a page document names the row written
// last, not the one whose layout failed.
TEST(TakenGridRow, AFailureInTheNextRowShowsTheRowWrittenLast) {
  const std::string page = PageFailingInItsSecondRow();
  GridParseSettings settings;
  // Room for the parse, not for the second row (some 6 times the page).
  settings.memoryBudget = page.size() * 9 / 2;
  GridTableSource source(SeparatorMode::Comma, RunOptions().maxGridCells, settings);
  source.BeginInput(page.size());
  source.TakeInput(page);
  source.EndInput();
  TempDir dir;
  RecordingView view;
  TableWriter writer(view, std::make_unique<JsonOutput>(OutputPlace{.outDir = dir.str() + "/",
                                                                    .baseName = "page",
                                                                    .page = "page.html",
                                                                    .inputs = {},
                                                                    .claims = {}}));
  EXPECT_THROW(source.WriteNextTable(writer), MemoryBudgetFailure);
  std::string firstRow = "first";
  for (int column = 1; column < 64; ++column) firstRow += ",\"one, two\"";
  EXPECT_EQ(source.last_taken().rowText, firstRow);
  EXPECT_EQ(source.last_taken().cellText, "one, two");
}

}  // namespace
}  // namespace nimbrell
