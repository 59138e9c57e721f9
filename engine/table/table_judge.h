#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "nimbrell/convert.h"
#include "table/table_row.h"
#include "text/text_pattern.h"

namespace nimbrell {

// Judges the tables of a run by its TableSelection: a table's number before
// its file is opened, the rest as its text goes by and at its end. The text
// is matched a line at a time, so the memory it takes is that of the
// longest line, however long the table; and since a run is one page, the
// time is that of the page's budget of steps (text_pattern_budget.h).
class TableJudge {
 public:
  // Throws RunFailure when the selection's pattern is none.
  explicit TableJudge(const TableSelection& selection);

  // Whether the table of that number may be written at all.
  bool NumberChosen(std::int64_t tableNo) const;
  // So for a table of that kind (TableShape::kind, empty when unknown).
  bool KindChosen(std::string_view kind) const;
  // Whether a chosen table can only be judged at its end.
  bool JudgesAtEnd() const { return judgesAtEnd_; }

  // A chosen table begins: nothing of its text has matched yet.
  void BeginTable() { matched_ = !pattern_; }
  // Text of the table: a caption that has no line.
  void Take(std::string_view text) {
    if (!matched_) matched_ = Found(text);
  }
  // A row of the table: its line is made only while a pattern is still
  // to match.
  void Take(const TableRow& row) {
    if (!matched_) matched_ = Found(row.line());
  }
  // Whether the table, now ended with these counts, is kept.
  bool Kept(std::int64_t rows, std::int64_t columns) const;

 private:
  // The pattern's failures are the run's.
  bool Found(std::string_view text);

  const TableSelection selection_;
  std::optional<TextPattern> pattern_;
  PatternBudget budget_;
  bool judgesAtEnd_ = false;
  bool matched_ = true;
};

}  // namespace nimbrell
