#include "tables_to_choose.h"

namespace nimbrell {

namespace {

// Keeps the read's failure and tells the window nothing else: the list and
// the counter belong to Start's runs, and the read writes no file, so it
// has no folder to ask about.
class QuietView final : public RunView {
 public:
  std::optional<FailureReport> failure;

  void ShowLineCount(std::int64_t) override {}
  void ClearResults() override {}
  void AddResult(const TableEntry&) override {}
  void SetResult(std::size_t, const TableEntry&) override {}
  void SetBusy(bool) override {}
  Answer Confirm(const MissingOutputDirectory&) override { return Answer::Cancel; }
  void Report(const FailureReport& report) override {
    if (!failure) failure = report;
  }
  bool Yield() override { return true; }
  SeparatorMode CurrentSeparatorMode() override { return SeparatorMode::Tab; }
};

}  // namespace

TablesToChoose ReadTablesToChoose(const std::string& file) {
  RunOptions options;
  options.reading = TableReading::Grid;
  QuietView view;
  TablesToChoose read;
  ReadPageTables(file, view, options, read.tables);
  read.failure = view.failure;
  return read;
}

}  // namespace nimbrell
