#include "unattended_report.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "desktop_notification.h"
#include "nimbrell/front_end.h"
#include "run_messages.h"

namespace nimbrell {

namespace {

// One line of text on a terminal, shown escaped (TerminalText).
void Print(std::FILE* stream, const QString& line) {
  const QByteArray bytes = TerminalText(line) + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace

QString NotificationText(const QString& pageName, const QString& folder, const UnattendedRun& run) {
  if (run.failure) {
    return QFile::decodeName(QByteArray::fromStdString(FailureHeadline(*run.failure)));
  }
  if (run.outcome != RunOutcome::Finished) return pageName + QStringLiteral(" was not converted");
  const qsizetype tables = run.entries.size();
  if (tables == 0) return QStringLiteral("No tables found in ") + pageName;
  return QStringLiteral("%1 %2 from %3 written to %4")
      .arg(tables)
      .arg(tables == 1 ? QStringLiteral("table") : QStringLiteral("tables"), pageName, folder);
}

QByteArray TerminalText(const QString& text) {
  return QByteArray::fromStdString(ShownText(text.toStdString()));
}

void TellUnattendedResult(const QString& page, const QString& folder, const UnattendedRun& run) {
  const QString pageName = QFileInfo(page).fileName();
  if (::isatty(STDOUT_FILENO)) {
    for (const QString& entry : run.entries) Print(stdout, entry);
    if (run.outcome == RunOutcome::Finished && run.entries.isEmpty()) {
      Print(stderr, QStringLiteral("nimbrell: ") + pageName + QStringLiteral(": no tables found"));
    }
    return;
  }
  SendDesktopNotification(NotificationText(pageName, folder, run));
}

}  // namespace nimbrell
