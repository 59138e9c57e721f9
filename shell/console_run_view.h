#pragma once

#include <cstdio>

#include "run_view.h"

namespace nimbrell {

// The view of a run that has no window to show: its reports go to standard
// error, and its one question, whether to create a missing output
// directory, is answered with OK.
class ConsoleRunView final : public RunView {
 public:
  ConsoleRunView(SeparatorMode mode, std::FILE* messages) : mode_(mode), messages_(messages) {}

  void ShowLineCount(std::int64_t) override {}
  void ClearResults() override {}
  void AddResult(const std::string&, const std::string&) override {}
  void SetResult(std::size_t, std::string) override {}
  void SetBusy(bool) override {}
  Answer Confirm(const std::string& prompt, const std::string& title) override;
  void Report(const std::string& prompt) override;
  bool Yield() override { return true; }
  SeparatorMode CurrentSeparatorMode() override { return mode_; }

 private:
  void Print(const std::string& text);

  SeparatorMode mode_;
  std::FILE* messages_;
};

}  // namespace nimbrell
