#include "start_up.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "product_name.h"
#include "settings_store.h"

namespace nimbrell {

namespace {

QString HelpPageName() { return ProductName() + QStringLiteral("Help.htm"); }

}  // namespace

QString CommandLineText(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
  return arguments.join(QLatin1Char(' '));
}

CommandLineKind KindOfCommandLine(const QString& commandLine) {
  if (commandLine.isEmpty()) return CommandLineKind::Empty;
  // isFile() holds for regular files (and links to them), not for
  // directories, devices or pipes.
  return QFileInfo(commandLine).isFile() ? CommandLineKind::File : CommandLineKind::NoSuchFile;
}

QString DirectoryOfFile(const QString& path) { return QFileInfo(path).absolutePath(); }

QString MissingFileTitle() {
  return ProductName() + QStringLiteral(" Command line file does not exist");
}

QString MissingFilePrompt(const QString& commandLine) {
  return commandLine + QStringLiteral(
                           "\r\n\r\nNote: include the full path in the command line file name."
                           "\r\n\r\nOK to first go to interactive mode, Cancel to quit back to "
                           "the command line\r\n");
}

int UnattendedExitStatus(RunOutcome outcome) { return outcome == RunOutcome::Finished ? 0 : 1; }

SeparatorMode SavedSeparatorMode(const Settings& settings) {
  if (settings.commaAlphaQuote) return SeparatorMode::CommaAlphaQuote;
  if (settings.commaAllQuote) return SeparatorMode::CommaAllQuote;
  if (settings.comma) return SeparatorMode::Comma;
  if (settings.tab) return SeparatorMode::Tab;
  return SeparatorMode::Comma;
}

QString FindHelpPage(const QString& programDir) {
  const QDir dir(programDir);
  const QString beside = dir.filePath(HelpPageName());
  const QString candidates[] = {
      beside,
      dir.filePath(QStringLiteral("../share/nimbrell/") + HelpPageName()),
      QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                             QStringLiteral("nimbrell/") + HelpPageName()),
  };
  for (const QString& candidate : candidates) {
    if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
      return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
  }
  return beside;
}

}  // namespace nimbrell
