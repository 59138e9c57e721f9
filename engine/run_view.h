#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "separator_mode.h"

namespace nimbrell {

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
  // table (with the name of the table's output file, kept beside the entry),
  // then rewritten by 0-based index after every row of that table. Rewrites
  // come once per row, so their text is handed over by swapping: a view that
  // keeps the text swaps it with storage of its own (then the engine's
  // string holds whatever that was), and the engine makes the next text in
  // the storage it got back, without copying a long caption again.
  virtual void ClearResults() = 0;
  virtual void AddResult(const std::string& text, const std::string& fileName) = 0;
  virtual void SetResult(std::size_t index, std::string& text) = 0;

  // The wait pointer while a run works.
  virtual void SetBusy(bool on) = 0;

  // A modal OK/Cancel question; closing it counts as Cancel.
  virtual Answer Confirm(const std::string& prompt, const std::string& title) = 0;

  // A modal message with an OK button, titled with the program's name.
  // Line ends in prompt are CR LF.
  virtual void Report(const std::string& prompt) = 0;

  // Lets the front end catch up (repaint, handle input). Returning false
  // stops the run: its files are closed and nothing more is written.
  virtual bool Yield() = 0;

  // Read at the start of a run (TAB or comma) and again each time a caption
  // or cell is quoted, so a change during a run affects the quoting of what
  // follows, never the separator.
  virtual SeparatorMode CurrentSeparatorMode() = 0;
};

}  // namespace nimbrell
