// nimbrell: the window, or with the path of an HTML file as its command line
// the unattended conversion of that file into its own directory.

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <cstdio>

#include "console_run_view.h"
#include "conversion_run.h"
#include "desktop_services.h"
#include "display_check.h"
#include "main_window.h"
#include "product_name.h"
#include "settings_store.h"
#include "start_up.h"

namespace {

void SetApplicationNames() {
  QCoreApplication::setApplicationName(nimbrell::ProductName());
  QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                              .arg(nimbrell::kVersionMajor)
                                              .arg(nimbrell::kVersionMinor)
                                              .arg(nimbrell::kVersionBuild));
}

void PrintError(const QString& text) {
  std::fputs(QFile::encodeName(text).constData(), stderr);
  std::fflush(stderr);
}

// With no display to show the window on, a page named on the command line
// is still converted; messages go to standard error.
int RunWithoutDisplay(int argc, char** argv, const QString& commandLine) {
  QCoreApplication app(argc, argv);
  SetApplicationNames();
  switch (nimbrell::KindOfCommandLine(commandLine)) {
    case nimbrell::CommandLineKind::Empty:
      PrintError(QStringLiteral(
          "nimbrell: no display to show the window on.\n"
          "To convert a page without the window, give its path: nimbrell PAGE.html\n"));
      return 1;
    case nimbrell::CommandLineKind::NoSuchFile:
      PrintError(nimbrell::MissingFileTitle() + QLatin1Char('\n') +
                 nimbrell::WithLineFeeds(nimbrell::MissingFilePrompt(commandLine)));
      return 2;
    case nimbrell::CommandLineKind::File:
      break;
  }
  const nimbrell::Settings saved = nimbrell::SettingsStore(nimbrell::DocumentsFolder()).Read();
  nimbrell::ConsoleRunView view(nimbrell::SavedSeparatorMode(saved), stderr);
  const nimbrell::RunOutcome outcome = nimbrell::ConvertDocument(
      QFile::encodeName(commandLine).toStdString(),
      QFile::encodeName(nimbrell::DirectoryOfFile(commandLine)).toStdString(), view);
  return nimbrell::UnattendedExitStatus(outcome);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Taken before Qt removes the options it knows from the arguments.
  const QString commandLine = nimbrell::CommandLineText(argc, argv);
  if (!nimbrell::DisplayReachable(nimbrell::DisplayEnvironment::OfProcess())) {
    return RunWithoutDisplay(argc, argv, commandLine);
  }

  QApplication app(argc, argv);
  SetApplicationNames();
  QGuiApplication::setDesktopFileName(QStringLiteral("nimbrell"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("nimbrell")));

  nimbrell::frmNimbrell window;
  if (const std::optional<int> status = window.StartUp(commandLine)) return *status;
  window.show();
  return QApplication::exec();
}
