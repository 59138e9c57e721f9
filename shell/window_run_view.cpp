#include "window_run_view.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include "desktop_services.h"
#include "product_name.h"
#include "run_messages.h"
#include "separator_choice.h"

namespace nimbrell {

namespace {

QString FromEngine(const std::string& text) {
  return QFile::decodeName(
      QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

WindowRunView::WindowRunView(const Controls& controls)
    : controls_(controls), mode_(ModeOfButtons()) {
  for (const QAbstractButton* button : controls_.separatorButtons) {
    QObject::connect(button, &QAbstractButton::toggled, controls_.window,
                     [this] { mode_ = ModeOfButtons(); });
  }
}

void WindowRunView::BeginRun(const QString& outputFolder) {
  stopRequested_ = false;
  outputFolder_ = outputFolder;
  firstFailure_.reset();
  callsToClockRead_ = 0;
  sinceCatchUp_.invalidate();
}

void WindowRunView::RequestStop() { stopRequested_ = true; }

bool WindowRunView::KeepUp() {
  Flush();
  QCoreApplication::processEvents();
  sinceCatchUp_.start();
  return !stopRequested_;
}

void WindowRunView::Flush() {
  if (pendingLineCount_ >= 0) {
    controls_.lineCount->setText(QLatin1Char(' ') + QString::number(pendingLineCount_));
    pendingLineCount_ = -1;
  }
  for (const auto& [index, entry] : pendingEntries_) {
    if (QListWidgetItem* item = controls_.results->item(static_cast<int>(index))) {
      item->setText(FromEngine(EntryLine(entry)));
    }
  }
  pendingEntries_.clear();
}

// The counter shows one more than the lines read: 2 after the first line.
void WindowRunView::ShowLineCount(std::int64_t lines) { pendingLineCount_ = lines + 1; }

void WindowRunView::ClearResults() {
  pendingEntries_.clear();
  controls_.results->clear();
}

void WindowRunView::AddResult(const TableEntry& entry) {
  auto* item = new QListWidgetItem(FromEngine(EntryLine(entry)));
  item->setData(kOutputFileRole,
                QDir::cleanPath(QDir(outputFolder_).absoluteFilePath(FromEngine(entry.file))));
  controls_.results->addItem(item);
}

void WindowRunView::SetResult(std::size_t index, const TableEntry& entry) {
  // A table's entry is rewritten after each of its rows: keep only the
  // newest, and word it when it is shown.
  if (!pendingEntries_.empty() && pendingEntries_.back().first == index) {
    pendingEntries_.back().second = entry;
  } else {
    pendingEntries_.emplace_back(index, entry);
  }
}

void WindowRunView::SetBusy(bool on) {
  if (on) {
    controls_.window->setCursor(Qt::WaitCursor);
  } else {
    controls_.window->unsetCursor();
  }
}

RunView::Answer WindowRunView::Confirm(const MissingOutputDirectory& question) {
  Flush();
  return controls_.services->Question(controls_.window, FromEngine(CreateDirectoryTitle()),
                                      FromEngine(CreateDirectoryPrompt(question)))
             ? Answer::Ok
             : Answer::Cancel;
}

void WindowRunView::Report(const FailureReport& failure) {
  if (!firstFailure_) firstFailure_ = failure;
  Flush();
  controls_.services->Message(controls_.window, ProductName(), FromEngine(FailureMessage(failure)));
}

bool WindowRunView::Yield() {
  if (callsToClockRead_ > 0) {
    --callsToClockRead_;
    return !stopRequested_;
  }
  callsToClockRead_ = kCallsPerClockRead - 1;
  if (sinceCatchUp_.isValid() && sinceCatchUp_.elapsed() < kYieldIntervalMs) {
    return !stopRequested_;
  }
  return KeepUp();
}

SeparatorMode WindowRunView::CurrentSeparatorMode() { return mode_; }

SeparatorMode WindowRunView::ModeOfButtons() const {
  SeparatorSwitches on{};
  for (std::size_t i = 0; i < on.size(); ++i) on[i] = controls_.separatorButtons[i]->isChecked();
  return RunSeparatorMode(on);
}

}  // namespace nimbrell
