// What the grid's table source keeps of the last row and field for a
// failure message.

#include "grid/grid_table_source.h"

#include <gtest/gtest.h>

#include <string>

#include "recording_view.h"
#include "table/table_writer.h"
#include "table_files.h"

namespace nimbrell {
namespace {

using test_support::RecordingView;
using test_support::TempDir;

constexpr std::size_t kKept = 64 * 1024;

// The row and field a failure message would show after the page's first
// table is written.
LastTaken TakenFrom(const std::string& page) {
  TempDir dir;
  RecordingView view;
  GridTableSource source(SeparatorMode::Tab, RunOptions().maxGridCells);
  source.BeginInput(page.size());
  source.TakeInput(page);
  source.EndInput();
  TableWriter writer(view, test_support::TextFilesIn(dir.str() + "/", "page", ".tsv"));
  EXPECT_TRUE(source.WriteNextTable(writer));
  return source.last_taken();
}

std::string Xs(std::size_t count) { return std::string(count, 'x'); }

std::string Tail(const std::string& text) { return text.substr(text.size() - 8); }

// A long field, and the row it fills, are cut at a character boundary:
// never inside a character.
TEST(GridTableSource, KeepsTheHeadOfALongFieldInWholeCharacters) {
  const struct {
    const char* name;
    std::string field;
    std::string kept;
  } kCases[] = {
      {"cut after the lead byte of a 2-byte character", Xs(kKept - 1) + "\xC3\xA9",
       Xs(kKept - 1) + "..."},
      {"cut inside a 3-byte character", Xs(kKept - 2) + "\xE2\x82\xAC", Xs(kKept - 2) + "..."},
      {"cut inside a 4-byte character", Xs(kKept - 3) + "\xF0\x9F\x98\x80", Xs(kKept - 3) + "..."},
      {"cut right before a character", Xs(kKept) + "\xC3\xA9", Xs(kKept) + "..."},
      {"a field of the kept length", Xs(kKept - 2) + "\xC3\xA9", Xs(kKept - 2) + "\xC3\xA9"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const LastTaken taken = TakenFrom("<table><tr><td>" + c.field + "</td></tr></table>");
    // Told by their ends: the texts are too long to print.
    EXPECT_TRUE(taken.cellText == c.kept) << "ends in \"" << Tail(taken.cellText) << "\"";
    EXPECT_TRUE(taken.rowText == c.kept) << "ends in \"" << Tail(taken.rowText) << "\"";
  }
}

}  // namespace
}  // namespace nimbrell
