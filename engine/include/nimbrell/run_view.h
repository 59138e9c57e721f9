#pragma once

// The view a run talks to: what a conversion run tells or asks its front end.

#include <cstddef>
#include <cstdint>
#include <string>

#include "nimbrell/formats.h"
#include "nimbrell/results_entry.h"

namespace nimbrell {

// A failure that ended a run, as the run has it: what failed and where the
// run was. The front end words the message; the engine writes no message
// text of its own.
struct FailureReport {
  std::string description;   // what failed: "File not found: page.html", "Out of memory", ...
  std::int64_t tableNo = 0;  // the table being written, from 1; 0 when none had begun
  // The row and the cell taken last, as the page has them (long ones cut
  // short); empty when there are none, or no memory was left to keep them.
  std::string rowText;
  std::string cellText;
  // The page needed more memory than the run's budget (RunOptions::
  // maxMemory): a front end that can change the budget may say how.
  bool overMemoryBudget = false;

  friend bool operator==(const FailureReport&, const FailureReport&) = default;
};

// The limit a cut table passed.
enum class TableCut {
  Cells,         // RunOptions::maxGridCells
  SpannedText,   // the bytes a page's spanned cells may copy (RunOptions::maxGridCells)
  SheetRows,     // the 1,048,576 rows of a worksheet
  SheetColumns,  // the 16,384 columns of a worksheet
};

// A table the grid reading wrote in part: its filled grid holds more cells
// (rows x columns) than RunOptions::maxGridCells, or than the page's
// earlier tables left of them, or its spanned cells' copies more text than
// the page may gain from them, so its file has only its first rows, as
// many as fit what is left at the width they need (the first row alone,
// cut after the cells that fit, when it is past the bound by itself; no
// row when no cells are left); or a workbook's worksheet holds only its
// first rows, or each row's first columns. Its entry says so too.
struct CutTable {
  std::string fileName;       // the table's file, as its entry names it (EntryName)
  std::int64_t rows = 0;      // the rows written
  std::int64_t columns = 0;   // in each of them
  // The cells written, when the cut is by cells or rows; the bytes of
  // spanned text the page may gain, when it is by those.
  std::int64_t maxCells = 0;
  bool byPage = false;  // the page's earlier tables took part of the cell or text limit
  TableCut cut = TableCut::Cells;

  friend bool operator==(const CutTable&, const CutTable&) = default;
};

// The run's one question: the output directory is missing; may the run
// create it (and every missing folder above it)?
struct MissingOutputDirectory {
  std::string directory;  // as the run was given it, with a "/" added when it had none

  friend bool operator==(const MissingOutputDirectory&, const MissingOutputDirectory&) = default;
};

// Everything a conversion run tells or asks its front end. The engine never
// prints and never touches a window: it talks to the outside only through
// this interface and through the files it writes.
//
// Calls are frequent (once per input line and once per table row), so an
// implementation keeps them cheap and throttles its own repaints.
//
// A stop is an exception, not a status: when Yield() returns false, the
// engine throws RunStopped (run_stopped.h) right there, and it unwinds up to
// ConvertDocument, which returns RunOutcome::Stopped. Yields happen deep
// inside the row loop of a table source; a status would have to be passed
// up through every level of it, beside the RunFailure exceptions that a
// failed write already sends the same way.
class RunView {
 public:
  enum class Answer { Ok, Cancel };

  virtual ~RunView() = default;

  // The number of input lines read so far, after every line.
  virtual void ShowLineCount(std::int64_t lines) = 0;

  // The results list: emptied at the start of a run, one entry appended per
  // table, then rewritten by 0-based index after every row of that table
  // (EntryLine in results_entry.h words an entry as the list shows it).
  // Rewrites come once per row and, as a rule, change only the counts: a
  // view keeps a copy of the entry, which shares its caption, and words it
  // only when it shows it.
  virtual void ClearResults() = 0;
  virtual void AddResult(const TableEntry& entry) = 0;
  virtual void SetResult(std::size_t index, const TableEntry& entry) = 0;

  // The wait pointer while a run works.
  virtual void SetBusy(bool on) = 0;

  // Whether to create the missing output directory; the run goes on only
  // on Ok (a window asks with OK and Cancel, closing it counts as Cancel).
  virtual Answer Confirm(const MissingOutputDirectory& question) = 0;

  // The failure that ends the run; the view tells the user, in its own
  // words. It comes at most once per run, with the files already closed.
  virtual void Report(const FailureReport& failure) = 0;

  // A table was written cut (CutTable), after its entry's last refresh.
  // Its entry already says so; a view that has more to tell does it here.
  virtual void NoteCutTable(const CutTable& table) { (void)table; }

  // Lets the front end catch up (repaint, handle input). Returning false
  // stops the run: its files are closed and nothing more is written.
  virtual bool Yield() = 0;

  // Read at the start of a run (TAB or comma) and again each time a caption
  // or cell is quoted, so a change during a run affects the quoting of what
  // follows, never the separator.
  virtual SeparatorMode CurrentSeparatorMode() = 0;
};

}  // namespace nimbrell
