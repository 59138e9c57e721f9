#pragma once

#include <QElapsedTimer>
#include <QString>
#include <Qt>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "nimbrell/convert.h"

class QAbstractButton;
class QLabel;
class QListWidget;
class QWidget;

namespace nimbrell {

class DesktopServices;

// The item data role under which each results entry keeps its table's
// output file: the full path the run wrote it to, so that a double-click
// opens that file whatever the output box holds by then.
inline constexpr int kOutputFileRole = Qt::UserRole;

// A conversion run's view on the main window's controls.
//
// The engine calls ShowLineCount and SetResult once per input line and once
// per table row, and Yield after each of them: over a million times for a
// 100 MB page. Those calls only note the newest values; the widgets get them,
// and the window processes its events, when a Yield finds that
// kYieldIntervalMs have passed since the last catch-up. Even the clock is
// read only on every kCallsPerClockRead-th Yield, since a clock read costs
// more than all the rest of the call. That keeps a run in the window about
// as fast as one in the terminal while the counter and the list still
// visibly grow.
class WindowRunView final : public RunView {
 public:
  static constexpr int kYieldIntervalMs = 40;
  static constexpr unsigned kCallsPerClockRead = 16;

  struct Controls {
    QWidget* window;            // owner of the wait pointer and of message boxes
    DesktopServices* services;  // shows the run's questions and reports
    QLabel* lineCount;          // lblRowNum
    QListWidget* results;       // lisTables
    // optTab, optComma, optCommaAllQuote, optCommaAlphaQuote
    std::array<const QAbstractButton*, 4> separatorButtons;
  };

  explicit WindowRunView(const Controls& controls);

  // Called before a run into outputFolder (the folder the engine is given):
  // its first Yield catches up at once, an earlier stop request is
  // forgotten, and the entries keep their files' paths in that folder.
  void BeginRun(const QString& outputFolder);

  // Makes the next Yield return false, which ends the run.
  void RequestStop();

  // Puts the newest values on the controls and lets the window handle its
  // events at once, as a Yield does now and then; false once a stop was
  // asked. For a run that waits for its page's bytes (BackgroundDownload).
  bool KeepUp();

  // Puts the newest line count and entries on the controls; the window
  // calls it when a run has returned.
  void Flush();

  // The first failure of the run, which the window showed; none when there
  // was none.
  const std::optional<FailureReport>& FirstFailure() const { return firstFailure_; }

  void ShowLineCount(std::int64_t lines) override;
  void ClearResults() override;
  void AddResult(const TableEntry& entry) override;
  void SetResult(std::size_t index, const TableEntry& entry) override;
  void SetBusy(bool on) override;
  Answer Confirm(const MissingOutputDirectory& question) override;
  void Report(const FailureReport& failure) override;
  bool Yield() override;
  SeparatorMode CurrentSeparatorMode() override;

 private:
  SeparatorMode ModeOfButtons() const;

  Controls controls_;
  // Follows the option buttons, so that the engine's frequent question
  // costs nothing.
  SeparatorMode mode_;
  QElapsedTimer sinceCatchUp_;
  unsigned callsToClockRead_ = 0;
  bool stopRequested_ = false;
  QString outputFolder_;
  std::optional<FailureReport> firstFailure_;
  std::int64_t pendingLineCount_ = -1;  // -1: nothing new to show
  std::vector<std::pair<std::size_t, TableEntry>> pendingEntries_;
};

}  // namespace nimbrell
