#include "unattended_report.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

#include "desktop_notification.h"

namespace nimbrell {

namespace {

void Print(std::FILE* stream, const QString& line) {
  const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace

QString NotificationText(const QString& pageName, const QString& folder, const UnattendedRun& run) {
  if (!run.failure.isEmpty()) {
    // "Go error " and what failed: a line break in a file's name ends it too.
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    return run.failure.section(lineEnd, 0, 0);
  }
  if (run.outcome != RunOutcome::Finished) return pageName + QStringLiteral(" was not converted");
  const qsizetype tables = run.entries.size();
  if (tables == 0) return QStringLiteral("No tables found in ") + pageName;
  return QStringLiteral("%1 %2 from %3 written to %4")
      .arg(tables)
      .arg(tables == 1 ? QStringLiteral("table") : QStringLiteral("tables"), pageName, folder);
}

QString TerminalText(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if ((code >= 0x20 && code != 0x7f) || code == u'\t') {
      shown += c;
    } else if (code == u'\n') {
      shown += QLatin1String("\\n");
    } else if (code == u'\r') {
      shown += QLatin1String("\\r");
    } else {
      shown += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
    }
  }
  return shown;
}

void TellUnattendedResult(const QString& page, const QString& folder, const UnattendedRun& run) {
  const QString pageName = QFileInfo(page).fileName();
  if (::isatty(STDOUT_FILENO)) {
    for (const QString& entry : run.entries) Print(stdout, TerminalText(entry));
    if (run.outcome == RunOutcome::Finished && run.entries.isEmpty()) {
      Print(stderr, TerminalText(QStringLiteral("nimbrell: ") + pageName +
                                 QStringLiteral(": no tables found")));
    }
    return;
  }
  SendDesktopNotification(NotificationText(pageName, folder, run));
}

}  // namespace nimbrell
