// nimbrell: the window, or with the path of an HTML file as its command line
// the unattended conversion of that file into its own directory.

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <cstdio>

#include "console_run_view.h"
#include "desktop_notification.h"
#include "desktop_services.h"
#include "display_check.h"
#include "main_window.h"
#include "nimbrell/convert.h"
#include "product_name.h"
#include "settings_store.h"
#include "start_up.h"
#include "window_run_options.h"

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

// Start-up with no display to show the window on: a page named on the
// command line is still converted; messages go to standard error.
class WithoutDisplay final : public nimbrell::CommandLineHost {
 public:
  bool CanShowWindow() override {
    PrintError(QStringLiteral(
        "nimbrell: no display to show the window on.\n"
        "To convert a page without the window, give its path: nimbrell PAGE.html\n"));
    return false;
  }

  // There is no window to go on with: the question is shown, and answered
  // with Cancel.
  bool AskToShowWindow(const QString& title, const QString& prompt) override {
    PrintError(title + QLatin1Char('\n') + prompt);
    return false;
  }

  nimbrell::UnattendedRun ConvertUnattended(const QByteArray& file,
                                            const QByteArray& outputDir) override {
    const nimbrell::Settings saved = nimbrell::SettingsStore(nimbrell::DocumentsFolder()).Read();
    nimbrell::ConsoleRunView view(nimbrell::RunSeparatorMode(nimbrell::SeparatorSwitchesOf(saved)),
                                  stderr);
    nimbrell::UnattendedRun run;
    run.outcome = nimbrell::ConvertDocument(file.toStdString(), outputDir.toStdString(), view,
                                            nimbrell::WindowRunOptions(saved));
    for (const nimbrell::TableEntry& entry : view.Entries()) {
      run.entries << QFile::decodeName(QByteArray::fromStdString(nimbrell::EntryLine(entry)));
    }
    run.failure = view.FirstFailure();
    return run;
  }
};

int RunWithoutDisplay(int argc, char** argv, const QByteArray& commandLine) {
  QCoreApplication app(argc, argv);
  SetApplicationNames();
  WithoutDisplay host;
  // This host never lets the window be shown, so a status always comes back.
  const int status = nimbrell::FollowCommandLine(commandLine, host).value_or(1);
  nimbrell::ExitNowIfNotificationHangs(status);
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Taken before Qt removes the options it knows from the arguments.
  const QByteArray commandLine = nimbrell::CommandLineBytes(argc, argv);
  if (!nimbrell::DisplayReachable(nimbrell::DisplayEnvironment::OfProcess())) {
    return RunWithoutDisplay(argc, argv, commandLine);
  }

  QApplication app(argc, argv);
  SetApplicationNames();
  QGuiApplication::setDesktopFileName(QStringLiteral("nimbrell"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("nimbrell")));

  nimbrell::frmNimbrell window;
  if (const std::optional<int> status = window.StartUp(commandLine)) {
    nimbrell::ExitNowIfNotificationHangs(*status);
    return *status;
  }
  window.show();
  return QApplication::exec();
}
