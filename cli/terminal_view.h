#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "nimbrell/convert.h"

namespace nimbrell {

class PageIndex;

// The converter's view of one FILE: the final entry of each table goes to
// standard output as soon as the table is done, failures to standard error
// as "nimbrell-convert: FILE: message" (with the table, row and cell the
// run was at on lines of their own), and a progress line on standard
// error when that is a terminal and the run takes a while (erased before
// anything else is printed). Control characters are shown escaped. A missing
// output directory is created without asking; a stop signal stops the run
// at its next yield.
class TerminalView final : public RunView {
 public:
  // After progressDelay a progress line is drawn, when showProgress.
  TerminalView(SeparatorMode mode, std::string fileName, std::FILE* out, std::FILE* err,
               bool showProgress,
               std::chrono::milliseconds progressDelay = std::chrono::milliseconds(500));
  ~TerminalView() override;

  void ShowLineCount(std::int64_t lines) override;
  void ClearResults() override;
  void AddResult(const TableEntry& entry) override;
  void SetResult(std::size_t index, const TableEntry& entry) override;
  void SetBusy(bool on) override;
  Answer Confirm(const MissingOutputDirectory& question) override;
  void Report(const FailureReport& failure) override;
  void NoteCutTable(const CutTable& table) override;
  bool Yield() override;
  SeparatorMode CurrentSeparatorMode() override { return mode_; }

  // Prints the entry of the last table; call when the run is over.
  void Finish();
  // Prints "nimbrell-convert: FILE: " and the message on standard error.
  void Tell(const std::string& message);

  // Hands each table's final entry, and the failure when there is one, to
  // index too (for --index).
  void KeepIndex(PageIndex* index) { index_ = index; }

  // Where the page's download keeps why it failed, or null: a failed
  // download is told in its own words ("HTTP 404"), without the "Go error "
  // of a failed run. It must outlive the run.
  void KeepDownloadFailure(const std::optional<std::string>* failure) {
    downloadFailure_ = failure;
  }

  // The tables the run has found so far.
  std::size_t tables() const { return tables_; }

 private:
  void PrintPending();
  void DrawProgress();
  void EraseProgress();

  using Clock = std::chrono::steady_clock;
  SeparatorMode mode_;
  std::string prefix_;  // "nimbrell-convert: FILE: "
  std::FILE* out_;
  std::FILE* err_;
  bool showProgress_;
  std::chrono::milliseconds progressDelay_;
  TableEntry pending_;  // the entry of the table in hand
  PageIndex* index_ = nullptr;
  const std::optional<std::string>* downloadFailure_ = nullptr;
  bool hasPending_ = false;
  std::int64_t lines_ = 0;
  std::size_t tables_ = 0;
  unsigned calls_ = 0;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
  bool progressShown_ = false;
};

}  // namespace nimbrell
