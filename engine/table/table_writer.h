#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "nimbrell/convert.h"
#include "nimbrell/results_entry.h"
#include "table/table_output.h"
#include "table/table_row.h"
#include "table/table_judge.h"

namespace nimbrell {

// What a table source tells the writer after the line of each row.
struct FinishedRow {
  std::int64_t row = 0;      // the row's number, 1 for the first row of the table
  std::int64_t columns = 0;  // the column count the entry shows
  bool captionLine = false;  // a caption line stands before the rows in the file
  // The caption the entry shows (may be empty). It must stay valid until the
  // next BeginTable: the writer shows it again when the table ends, when the
  // run stops and after a failed write.
  std::string_view caption;
};

// Writes the tables of a run, one at a time, through the run's output
// (table_output.h), and keeps each table's results entry up to date. A
// table source calls, per table:
//
//   BeginTable(shape)
//   WriteRow(row) ...            one per row; the classic reading writes
//                                its caption line, if any, first
//   RowFinished({...})           after every row
//   EndTable()
//
// WriteRow and EndTable throw RunFailure when a write fails;
// RowFinished throws RunStopped when the view asks to stop (run_stopped.h).
// Finish puts what was written in place once every table is done.
//
// A table the selection leaves out by its number is taken and thrown away:
// it reaches no output and gets no entry. A table that can only be judged
// at its end (TableJudge) is written held, but its entry comes at
// EndTable, and only when it is kept; else the output discards it.
class TableWriter {
 public:
  TableWriter(RunView& view, std::unique_ptr<TableOutput> output,
              const TableSelection& selection = {});

  // Begins the next table in the output (a file per table empties an
  // existing one) and appends the table's first entry: counts 0, no
  // caption. A file that cannot be written (see OutputFile::Open) or that
  // another run of the command holds throws RunFailure before the entry is
  // added.
  void BeginTable(const TableShape& shape = {});

  // One row of the table (a line of its file: the CR LF is added); false
  // when the output holds no more of its rows (the row is not written: the
  // table is cut there). The row's line is asked for only by an output or
  // a pattern that needs it.
  bool WriteRow(const TableRow& row);
  // Text of the table that its file does not hold but a pattern of the
  // selection is matched against (a caption that has no line, as the
  // entry shows it).
  void MatchAlso(std::string_view text);
  // The table is written in part, as its entry notes before its caption
  // from its next refresh on: its grid passed the cell limit or its spanned
  // cells' copies the limit on their text, or its output held only that
  // many rows.
  void NoteCutAtCells(const CellLimitCut& cut);
  void NoteCutAtSpannedText(const SpannedTextCut& cut);
  void NoteCutAtRows(std::int64_t rows);

  // Refreshes the entry to show the row, then yields to the view. An entry
  // whose caption is long is refreshed only every so many rows, since
  // a refresh costs its length; EndTable and a stop show the last row.
  void RowFinished(const FinishedRow& row);

  // Shows the entry as the row describes it, without yielding: for a table
  // whose entry shows its caption part before any row is done.
  void ShowEntry(const FinishedRow& row);
  // Shows the last row in the entry if it is not shown yet and closes the
  // file.
  void EndTable();
  // Ends a table whose file holds only its first rows, since its grid has
  // more than the limit's cells, or its spanned cells' copies more than its
  // bytes (TableCut::SpannedText), or (byPage) more than the page's earlier
  // tables left of them, or the output took no more rows: as EndTable,
  // then tells the view (CutTable) when the table is kept.
  void EndCutTable(std::int64_t limit, bool byPage = false, TableCut cut = TableCut::Cells);

  // The number of the table in hand, or of the next table while none is;
  // 0 once Finish has begun, when no table is in hand nor to come.
  std::int64_t table_no() const { return finishing_ ? 0 : tableNo_; }

  // Every table is done: the output puts what it wrote in place.
  void Finish() {
    finishing_ = true;
    output_->Finish();
  }
  // The way out of a stop or a failure: closes the output without
  // reporting; a file per table keeps the lines written so far.
  void Abandon();

  // After a failed write, with the file abandoned: sets the entry back to
  // the last row that the file really holds (see below).
  void ShowRowsOnDisk();

 private:
  // How the table in hand is written.
  enum class Course {
    Live,     // its entry is shown and refreshed row by row
    AtEnd,    // judged at its end: its entry comes then, if it is kept
    LeftOut,  // left out by its number: nothing is written
  };

  void EndJudgedTable();
  void NameEntry();
  void NoteWidthCut();
  std::int64_t ShownColumns(std::int64_t columns) const;
  void ShowCounts(std::int64_t rows, std::int64_t columns);
  void RefreshEntry(std::int64_t rows, std::int64_t columns, std::string_view caption);
  void TakeCaption(std::string_view caption);
  void NoteColumns(std::int64_t row, std::int64_t columns);
  std::size_t RefreshInterval(std::string_view caption) const;

  RunView& view_;
  const std::unique_ptr<TableOutput> output_;
  TableJudge judge_;
  Course course_ = Course::Live;
  std::int64_t tableNo_ = 1;
  bool finishing_ = false;
  bool outputFull_ = false;  // the output took no more rows of the table in hand
  std::size_t entries_ = 0;  // entries given to the view; the last is the table's in hand
  TableEntry entry_;  // the entry of the table in hand, as shown last
  FinishedRow lastRow_;
  std::size_t rowsSinceRefresh_ = 0;

  // Rows on disk, when the output counts lines (a file per table). The file
  // of a table holds its caption line, if any, and
  // then exactly one line per row, so after a failed write
  //
  //   rows in the file = lines on disk - caption lines.
  //
  // captionLines_ is -1 until the first row is finished (the entry then
  // still shows counts 0). columnsByRow_ holds the column count after each
  // row that may still wait in the output buffer, oldest first, so that the
  // entry can show the rows the file really holds.
  std::int64_t captionLines_ = -1;
  std::deque<std::pair<std::int64_t, std::int64_t>> columnsByRow_;
};

}  // namespace nimbrell
