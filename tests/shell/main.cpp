// Runs the window's tests: `shell_tests AREA [Qt Test options]` runs one area
// (layout, controls, settings, run, startup, commands,
// unattended, url, chooser), `shell_tests` all of them.

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstring>
#include <vector>

#include "shell_test.h"

namespace nimbrell::test {
std::map<std::string, AreaRunner>& Areas() {
  static std::map<std::string, AreaRunner> areas;
  return areas;
}
}  // namespace nimbrell::test

int main(int argc, char* argv[]) {
  // The tests write the settings store and start-up creates the documents
  // folder: never the user's own.
  QTemporaryDir configHome;
  QTemporaryDir home;
  if (!configHome.isValid() || !home.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
  qputenv("HOME", QFile::encodeName(home.path()));
  // Notifications of unattended runs go to a bus that is not there, never to
  // the desktop the tests run on; a test that wants them starts its own.
  qputenv("DBUS_SESSION_BUS_ADDRESS",
          "unix:path=" + QFile::encodeName(configHome.filePath("no-bus")));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication app(argc, argv);
  // Closing a window under test must not end the test program.
  QApplication::setQuitOnLastWindowClosed(false);

  auto& areas = nimbrell::test::Areas();
  std::vector<char*> args(argv, argv + argc);
  if (argc > 1 && argv[1][0] != '-') {
    const auto area = areas.find(argv[1]);
    if (area == areas.end()) {
      QTextStream(stderr) << "no test area " << argv[1] << "\n";
      return 2;
    }
    args.erase(args.begin() + 1);
    return area->second(static_cast<int>(args.size()), args.data());
  }
  int failures = 0;
  for (const auto& [name, run] : areas) failures += run(argc, argv);
  return failures;
}
