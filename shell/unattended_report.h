#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "nimbrell/convert.h"

namespace nimbrell {

// How an unattended run went, as the user is told about it afterwards.
struct UnattendedRun {
  RunOutcome outcome = RunOutcome::Failed;
  QStringList entries;                   // the results list's lines as the run left them
  std::optional<FailureReport> failure;  // the run's first failure
};

// The one line a desktop notification gives about the run of the page
// (its name) into the folder: "3 tables from page.html written to FOLDER",
// "No tables found in page.html", or the failure's headline
// (run_messages.h).
QString NotificationText(const QString& pageName, const QString& folder, const UnattendedRun& run);

// A text as a terminal should get it, in UTF-8: every control character
// shown as the converter shows it ("\n", "\t", "\x1b", "\u009b"; see
// ShownText), so that a page cannot send the terminal commands or forge
// lines.
QByteArray TerminalText(const QString& text);

// Tells the user how the unattended run of the page into the folder went.
// When standard output is a terminal, the run's entries are printed there
// as the converter prints them (and "no tables found" on standard error);
// otherwise, since no one may be watching any stream (a file manager's
// "Open with"), one desktop notification says it. Nothing at all when
// neither is there.
void TellUnattendedResult(const QString& page, const QString& folder, const UnattendedRun& run);

}  // namespace nimbrell
