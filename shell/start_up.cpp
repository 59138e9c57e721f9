/*
 * Joins the arguments into one command line, sorts it by what the file system holds under that
 * name, and has the host carry out the one step that fits: show the window, ask first, or convert.
 * FollowCommandLine returns no value to go on to the window and otherwise the exit status. Paths
 * stay bytes on the way to the host and are decoded only for texts shown to the user. FindHelpPage
 * stands apart from this and shares only the product name.
 */
#include "start_up.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <cstdlib>

#include "product_name.h"

namespace nimbrell {

namespace {

QString HelpPageName() { return ProductName() + QStringLiteral("Help.htm"); }

enum class CommandLineKind {
  Empty,       // start the window
  File,        // an existing regular file: convert it unattended
  NoSuchFile,  // anything else: ask whether to start the window
};

CommandLineKind KindOfCommandLine(const QByteArray& commandLine) {
  if (commandLine.isEmpty()) return CommandLineKind::Empty;
  // Regular files (and links to them), not directories, devices or pipes.
  struct stat status {};
  // The mode is read only after stat has succeeded, so a path that cannot be reached, for lack of
  // rights too, counts as NoSuchFile.
  const bool regular = ::stat(commandLine.constData(), &status) == 0 && S_ISREG(status.st_mode);
  return regular ? CommandLineKind::File : CommandLineKind::NoSuchFile;
}

// The full path of the file's folder; a relative path is taken from the
// current directory.
QByteArray FolderOf(const QByteArray& file) {
  QByteArray path = file;
  if (!path.startsWith('/')) {
    // Given a null buffer, getcwd allocates one, which is why it is freed below. When it fails,
    // the path stays relative.
    char* current = ::getcwd(nullptr, 0);
    if (current) path = QByteArray(current) + '/' + path;
    std::free(current);
  }
  const qsizetype slash = path.lastIndexOf('/');
  // "/home/u/a.htm" has its last slash at 7 and gives "/home/u". For "/a.htm" it is at 0, where
  // cutting would leave nothing, so the root is named instead.
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QString MissingFileTitle() {
  return ProductName() + QStringLiteral(" Command line file does not exist");
}

QString MissingFilePrompt(const QString& commandLine) {
  return commandLine + QStringLiteral(
                           "\n\nNote: include the full path in the command line file name."
                           "\n\nOK to first go to interactive mode, Cancel to quit back to "
                           "the command line\n");
}

}  // namespace

QByteArray CommandLineBytes(int argc, const char* const* argv) {
  QByteArray line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

std::optional<int> FollowCommandLine(const QByteArray& commandLine, CommandLineHost& host) {
  switch (KindOfCommandLine(commandLine)) {
    case CommandLineKind::Empty:
      if (host.CanShowWindow()) return std::nullopt;
      return 1;
    case CommandLineKind::NoSuchFile:
      if (host.AskToShowWindow(MissingFileTitle(),
                               MissingFilePrompt(QFile::decodeName(commandLine)))) {
        return std::nullopt;
      }
      return 2;
    case CommandLineKind::File: {
      const QByteArray outputDir = FolderOf(commandLine);
      const UnattendedRun run = host.ConvertUnattended(commandLine, outputDir);
      TellUnattendedResult(QFile::decodeName(commandLine), QFile::decodeName(outputDir), run);
      return run.outcome == RunOutcome::Finished ? 0 : 1;
    }
  }
  return std::nullopt;
}

QString FindHelpPage(const QString& programDir) {
  const QDir dir(programDir);
  const QString beside = dir.filePath(HelpPageName());
  // In order of preference, the first regular file winning. locate gives an empty string when it
  // finds nothing, hence the test for empty below.
  const QString candidates[] = {
      beside,
      dir.filePath(QStringLiteral("../share/nimbrell/") + HelpPageName()),
      QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                             QStringLiteral("nimbrell/") + HelpPageName()),
  };
  for (const QString& candidate : candidates) {
    if (!candidate.isEmpty() && QFileInfo(candidate).isFile()) {
      // Cleaning takes the ".." out, so "/usr/bin/../share/nimbrell" becomes
      // "/usr/share/nimbrell".
      return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
  }
  return beside;
}

}  // namespace nimbrell
