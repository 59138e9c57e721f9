#include "start_up.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "product_name.h"

namespace nimbrell {

namespace {

QString HelpPageName() { return ProductName() + QStringLiteral("Help.htm"); }

enum class CommandLineKind {
  Empty,       // start the window
  File,        // an existing regular file: convert it unattended
  NoSuchFile,  // anything else: ask whether to start the window
};

CommandLineKind KindOfCommandLine(const QString& commandLine) {
  if (commandLine.isEmpty()) return CommandLineKind::Empty;
  // isFile() holds for regular files (and links to them), not for
  // directories, devices or pipes.
  return QFileInfo(commandLine).isFile() ? CommandLineKind::File : CommandLineKind::NoSuchFile;
}

QString MissingFileTitle() {
  return ProductName() + QStringLiteral(" Command line file does not exist");
}

QString MissingFilePrompt(const QString& commandLine) {
  return commandLine + QStringLiteral(
                           "\r\n\r\nNote: include the full path in the command line file name."
                           "\r\n\r\nOK to first go to interactive mode, Cancel to quit back to "
                           "the command line\r\n");
}

}  // namespace

QString CommandLineText(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
  return arguments.join(QLatin1Char(' '));
}

std::optional<int> FollowCommandLine(const QString& commandLine, CommandLineHost& host) {
  switch (KindOfCommandLine(commandLine)) {
    case CommandLineKind::Empty:
      if (host.CanShowWindow()) return std::nullopt;
      return 1;
    case CommandLineKind::NoSuchFile:
      if (host.AskToShowWindow(MissingFileTitle(), MissingFilePrompt(commandLine))) {
        return std::nullopt;
      }
      return 2;
    case CommandLineKind::File: {
      // A relative path is taken from the current directory.
      const QString outputDir = QFileInfo(commandLine).absolutePath();
      return host.ConvertUnattended(commandLine, outputDir) == RunOutcome::Finished ? 0 : 1;
    }
  }
  return std::nullopt;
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
