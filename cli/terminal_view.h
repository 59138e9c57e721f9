#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "run_view.h"

namespace nimbrell {

// The converter's view: the final entry of each table goes to standard
// output as soon as the table is done, failures to standard error, and a
// progress line on standard error when that is a terminal and the run takes
// a while. A missing output directory is created without asking.
class TerminalView final : public RunView {
 public:
  TerminalView(SeparatorMode mode, std::FILE* out, std::FILE* err, bool showProgress);
  ~TerminalView() override;

  void ShowLineCount(std::int64_t lines) override;
  void ClearResults() override;
  void AddResult(const std::string& text, const std::string& fileName) override;
  void SetResult(std::size_t index, std::string text) override;
  void SetBusy(bool on) override;
  Answer Confirm(const std::string& prompt, const std::string& title) override;
  void Report(const std::string& prompt) override;
  bool Yield() override;
  SeparatorMode CurrentSeparatorMode() override { return mode_; }

  // Prints the entry of the last table; call when the run is over.
  void Finish();

 private:
  void PrintPending();
  void DrawProgress();
  void EraseProgress();

  using Clock = std::chrono::steady_clock;
  SeparatorMode mode_;
  std::FILE* out_;
  std::FILE* err_;
  bool showProgress_;
  std::string pending_;  // the entry of the table in hand
  bool hasPending_ = false;
  std::int64_t lines_ = 0;
  std::size_t tables_ = 0;
  unsigned calls_ = 0;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
  bool progressShown_ = false;
};

}  // namespace nimbrell
