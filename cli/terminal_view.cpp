#include "terminal_view.h"

#include <string>
#include <string_view>
#include <utility>

#include "message_prefix.h"
#include "nimbrell/convert.h"
#include "nimbrell/front_end.h"
#include "process_setup.h"
#include "standard_output.h"
#include "table_index.h"

namespace nimbrell {
namespace {

// The progress line is redrawn at most this often.
constexpr auto kProgressInterval = std::chrono::milliseconds(200);
// Yields come once per line and per row; the clock is read only on every
// so many of them.
constexpr unsigned kCallsPerClockRead = 4096;

// What a table cut at a bound of --max-cells (unit: "cells", "bytes of
// spanned text") holds, after "FILE holds ": its first rows (`rows`, as
// the message counts them), or what the page's earlier tables left it.
std::string PageBoundCut(const CutTable& table, const std::string& rows, std::string_view unit) {
  const std::string bound =
      std::to_string(table.maxCells) + " " + std::string(unit) + " (--max-cells)";
  if (!table.byPage) {
    return "only the first " + rows + " of its table, whose grid has more than " + bound;
  }
  const std::string held =
      table.rows == 0   ? "none of its table's rows"
      : table.rows == 1 ? "only the first row of its table"
                        : "only the first " + std::to_string(table.rows) + " rows of its table";
  return held + ": the page's tables have more than " + bound;
}

}  // namespace

TerminalView::TerminalView(SeparatorMode mode, std::string fileName, std::FILE* out, std::FILE* err,
                           bool showProgress, std::chrono::milliseconds progressDelay)
    : mode_(mode),
      prefix_(kMessagePrefix + ShownText(fileName) + ": "),
      out_(out),
      err_(err),
      showProgress_(showProgress),
      progressDelay_(progressDelay),
      start_(Clock::now()) {}

TerminalView::~TerminalView() { EraseProgress(); }

void TerminalView::ShowLineCount(std::int64_t lines) { lines_ = lines; }

void TerminalView::ClearResults() {
  pending_ = TableEntry{};
  hasPending_ = false;
  tables_ = 0;
}

void TerminalView::AddResult(const TableEntry& entry) {
  PrintPending();
  pending_ = entry;
  hasPending_ = true;
  ++tables_;
}

void TerminalView::SetResult(std::size_t /*index*/, const TableEntry& entry) {
  // Only the table in hand is ever refreshed; it is worded when printed.
  pending_ = entry;
}

void TerminalView::SetBusy(bool /*on*/) {}

RunView::Answer TerminalView::Confirm(const MissingOutputDirectory& /*question*/) {
  return Answer::Ok;
}

// "Go error DESCRIPTION", then the table the run was writing and the row and
// cell it took last, each on a line of its own and only when there is one:
// a failure before the first table (a missing page, an output folder that
// cannot be made) names none of them.
void TerminalView::Report(const FailureReport& failure) {
  if (downloadFailure_ != nullptr && *downloadFailure_) {
    Tell(ShownText(**downloadFailure_));
  } else {
    std::string text = "Go error " + ShownText(failure.description);
    if (failure.overMemoryBudget) text += "; see --max-memory";
    if (failure.tableNo > 0) text += "\n Table # =  " + std::to_string(failure.tableNo);
    if (!failure.rowText.empty()) text += "\n Row text = " + ShownText(failure.rowText);
    if (!failure.cellText.empty()) text += "\n Cell text = " + ShownText(failure.cellText);
    Tell(text);
  }
  if (index_ != nullptr) index_->Fail(failure);
}

// After the table's entry, which Tell prints first.
// "page01.tsv holds only the first 3 rows of its table, whose grid has more
// than N cells", or for a table cut at what the page's earlier tables left
// of the bound, "... of its table: the page's tables have more than N
// cells" ("holds none of its table's rows" when none were left); "N bytes
// of spanned text" for the bound on the copies of spanned cells.
void TerminalView::NoteCutTable(const CutTable& table) {
  const std::string rows = table.rows == 1 ? "row" : std::to_string(table.rows) + " rows";
  const std::string shown = ShownText(table.fileName) + " holds ";
  switch (table.cut) {
    case TableCut::Cells:
      Tell(shown + PageBoundCut(table, rows, "cells"));
      return;
    case TableCut::SpannedText:
      Tell(shown + PageBoundCut(table, rows, "bytes of spanned text"));
      return;
    case TableCut::SheetRows:
      Tell(shown + "only the first " + rows + " of its table, as many as a worksheet holds");
      return;
    case TableCut::SheetColumns:
      Tell(shown + "only the first " + std::to_string(table.columns) +
           " columns of each row of its table, as many as a worksheet holds");
      return;
  }
}

void TerminalView::Tell(const std::string& message) {
  EraseProgress();
  PrintPending();
  FlushStream(out_);
  std::fprintf(err_, "%s%s\n", prefix_.c_str(), message.c_str());
  std::fflush(err_);
}

bool TerminalView::Yield() {
  if (StopSignal() != 0) return false;
  if (!showProgress_ || ++calls_ % kCallsPerClockRead != 0) return true;
  const auto now = Clock::now();
  if (now - start_ >= progressDelay_ && now - lastDraw_ >= kProgressInterval) {
    lastDraw_ = now;
    DrawProgress();
  }
  return true;
}

void TerminalView::Finish() {
  EraseProgress();
  PrintPending();
  FlushStream(out_);
}

void TerminalView::PrintPending() {
  if (!hasPending_) return;
  if (index_ != nullptr) index_->AddTable(pending_);
  EraseProgress();  // standard output may be the same terminal
  std::string line = EntryLine(pending_);
  pending_ = TableEntry{};  // a long caption is held by the line alone while it is shown
  const std::string shown = ShownText(line);
  std::fwrite(shown.data(), 1, shown.size(), out_);
  std::fputc('\n', out_);
  hasPending_ = false;
}

void TerminalView::DrawProgress() {
  if (tables_ == 0) {
    std::fprintf(err_, "\r\033[K%lld lines read", static_cast<long long>(lines_));
  } else {
    std::fprintf(err_, "\r\033[K%lld lines read, table %zu", static_cast<long long>(lines_),
                 tables_);
  }
  std::fflush(err_);
  progressShown_ = true;
}

void TerminalView::EraseProgress() {
  if (!progressShown_) return;
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
  progressShown_ = false;
}

}  // namespace nimbrell
