#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "nimbrell/convert.h"

namespace nimbrell {

// The view of a run that has no window to show: its failure goes to
// standard error in the window's words (run_messages.h), and so does its one
// question, whether to create a missing output directory, which is answered
// with OK; the page's text and file names in them are shown escaped, as on
// any terminal (ShownText). It keeps the entries and the first failure, as
// the run gave them, for telling the user afterwards.
class ConsoleRunView final : public RunView {
 public:
  ConsoleRunView(SeparatorMode mode, std::FILE* messages) : mode_(mode), messages_(messages) {}

  const std::vector<TableEntry>& Entries() const { return entries_; }
  const std::optional<FailureReport>& FirstFailure() const { return firstFailure_; }

  void ShowLineCount(std::int64_t) override {}
  void ClearResults() override { entries_.clear(); }
  void AddResult(const TableEntry& entry) override { entries_.push_back(entry); }
  void SetResult(std::size_t index, const TableEntry& entry) override {
    if (index < entries_.size()) entries_[index] = entry;
  }
  void SetBusy(bool) override {}
  Answer Confirm(const MissingOutputDirectory& question) override;
  void Report(const FailureReport& failure) override;
  bool Yield() override { return true; }
  SeparatorMode CurrentSeparatorMode() override { return mode_; }

 private:
  void Print(std::string text);

  SeparatorMode mode_;
  std::FILE* messages_;
  std::vector<TableEntry> entries_;
  std::optional<FailureReport> firstFailure_;
};

}  // namespace nimbrell
