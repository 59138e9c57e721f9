#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "nimbrell/run_view.h"

namespace nimbrell::python {

// The view of a run that a Python call makes while it holds no GIL: it
// shows nothing, keeps the failure, and at a yield now and then takes the
// GIL to let Python handle its signals, so that Ctrl-C stops the run with
// the KeyboardInterrupt (or whatever a handler raised) kept for the caller.
class PythonView final : public RunView {
 public:
  void ShowLineCount(std::int64_t lines) override { (void)lines; }
  void ClearResults() override {}
  void AddResult(const TableEntry& entry) override { (void)entry; }
  void SetResult(std::size_t index, const TableEntry& entry) override {
    (void)index;
    (void)entry;
  }
  void SetBusy(bool on) override { (void)on; }
  Answer Confirm(const MissingOutputDirectory& question) override {
    (void)question;
    return Answer::Cancel;
  }
  void Report(const FailureReport& failure) override { failure_ = failure; }
  bool Yield() override;
  SeparatorMode CurrentSeparatorMode() override { return SeparatorMode::Comma; }

  const std::optional<FailureReport>& failure() const { return failure_; }
  // Raises what a signal handler raised during the run, if anything; with
  // the GIL held.
  void RaiseSignalError();

 private:
  // Signals are looked at on the first yield and then on every so many, as
  // yields come once per line and row.
  static constexpr std::uint32_t kYieldsPerCheck = 1024;

  std::uint32_t yields_ = 0;
  bool stopped_ = false;
  std::optional<pybind11::error_already_set> signalError_;
  std::optional<FailureReport> failure_;
};

}  // namespace nimbrell::python
