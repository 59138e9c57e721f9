// Start-up: the command line, the unattended conversion (in the window's
// process and as the real program), the start without a display, the
// interactive start and where the help page is found.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>

#include "display_check.h"
#include "fake_services.h"
#include "program_run.h"
#include "shell_test.h"
#include "start_up.h"
#include "window_layout.h"

namespace nimbrell::test {
namespace {

const QString kMissingTitle = QStringLiteral("Nimbrell Command line file does not exist");

QString MissingPrompt(const QString& commandLine) {
  return commandLine +
         "\n\nNote: include the full path in the command line file name.\n\n"
         "OK to first go to interactive mode, Cancel to quit back to the command line\n";
}

QByteArray FileContent(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The second line of a table's file: the first row after the caption.
QByteArray FirstRow(const QString& path) {
  const QList<QByteArray> lines = FileContent(path).split('\n');
  return lines.size() > 1 ? lines[1] : QByteArray("(no row)");
}

// The store's file as it is, with its time: an unattended run must leave
// both alone.
QByteArray StoreSnapshot() {
  const QFileInfo info(SettingsFilePath());
  if (!info.exists()) return "(absent)";
  return FileContent(info.filePath()) + info.lastModified().toString(Qt::ISODateWithMs).toUtf8();
}

// A Unix socket that accepts connections, as a display server's would.
class ListeningSocket {
 public:
  explicit ListeningSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path)) return;
    std::memcpy(address.sun_path, name.constData(), name.size());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 4) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~ListeningSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

class StartupTest : public ShellTestWithFolder {
  Q_OBJECT

 private slots:
  // The real program given a page: it converts the page into the page's
  // own directory with the style last saved, writes no setting and says
  // nothing. "display" runs it with a window system (off screen), the
  // others with none at all.
  void unattendedConversion_data() {
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("page");         // the page's name in the directory
    QTest::addColumn<QString>("given");        // full, relative, split at the blank
    QTest::addColumn<QString>("savedStyle");   // the key stored True; empty: no store
    QTest::addColumn<QByteArray>("firstRow");  // the second line of the page's first table
    QTest::newRow("display, full path") << true << "page.html"
                                        << "full"
                                        << "" << QByteArray("Apples\t1.20\r");
    QTest::newRow("display, relative path") << true << "page.html"
                                            << "relative"
                                            << "" << QByteArray("Apples\t1.20\r");
    QTest::newRow("display, path in two arguments") << true << "two words.html"
                                                    << "split"
                                                    << "" << QByteArray("Apples\t1.20\r");
    QTest::newRow("display, saved style") << true << "page.html"
                                          << "full"
                                          << "CommaAlphaQuote" << QByteArray("\"Apples\",1.20\r");
    QTest::newRow("no display, full path") << false << "page.html"
                                           << "full"
                                           << "" << QByteArray("Apples\t1.20\r");
    QTest::newRow("no display, relative path") << false << "page.html"
                                               << "relative"
                                               << "" << QByteArray("Apples\t1.20\r");
    QTest::newRow("no display, path in two arguments") << false << "two words.html"
                                                       << "split"
                                                       << "" << QByteArray("Apples\t1.20\r");
    QTest::newRow("no display, saved style")
        << false << "page.html"
        << "full"
        << "CommaAllQuote" << QByteArray("\"Apples\",\"1.20\"\r");
    QTest::newRow("no display, none of the styles saved") << false << "page.html"
                                                          << "full"
                                                          << "none" << QByteArray("Apples,1.20\r");
    // Grid output saved, beside no style: a comma grid without a caption line.
    QTest::newRow("display, grid output saved") << true << "page.html"
                                                << "full"
                                                << "GridOutput" << QByteArray("Pears,2.05\r");
    QTest::newRow("no display, grid output saved") << false << "page.html"
                                                   << "full"
                                                   << "GridOutput" << QByteArray("Pears,2.05\r");
  }
  void unattendedConversion() {
    QFETCH(bool, display);
    QFETCH(QString, page);
    QFETCH(QString, given);
    QFETCH(QString, savedStyle);
    QFETCH(QByteArray, firstRow);
    const QString path = dir_->filePath(page);
    QVERIFY(QFile::copy(DataFile("two_tables.html"), path));
    if (!savedStyle.isEmpty()) {
      QStringList lines{"Top=300", "OutputDir=/elsewhere"};
      for (const char* key : {"Tab", "Comma", "CommaAllQuote", "CommaAlphaQuote"}) {
        lines << QLatin1String(key) + (savedStyle == key ? "=True" : "=False");
      }
      if (savedStyle == "GridOutput") lines << "GridOutput=True";
      WriteStore(lines);
    }
    const QByteArray storeBefore = StoreSnapshot();
    QStringList arguments{path};
    if (given == "relative") arguments = QStringList{page};
    if (given == "split") arguments = path.split(QLatin1Char(' '));
    QCOMPARE(arguments.size(), given == "split" ? 2 : 1);

    const Finished run = RunProgram(arguments, display);

    QCOMPARE(run.status, 0);
    // (Qt itself may warn about the desktop's set-up when it has a display.)
    if (!display) QCOMPARE(run.errors, QByteArray());
    const QString base = dir_->filePath(QFileInfo(page).completeBaseName());
    const QString extension = savedStyle == "GridOutput" ? ".csv" : ".txt";
    QCOMPARE(FirstRow(base + "01" + extension), firstRow);
    QVERIFY(QFileInfo::exists(base + "02" + extension));
    QCOMPARE(StoreSnapshot(), storeBefore);
    // The unattended mode needs no documents folder, nor a home.
    QVERIFY(!QFileInfo::exists(dir_->filePath("home")));
  }

  // A conversion that fails ends the program with status 1; without a
  // display its message goes to standard error.
  void unattendedFailureWithoutDisplay() {
    const QString path = dir_->filePath("page.html");
    QVERIFY(QFile::copy(DataFile("two_tables.html"), path));
    QVERIFY(QDir(dir_->path()).mkdir("page01.txt"));  // the first table's file cannot be written
    const QByteArray storeBefore = StoreSnapshot();

    const Finished run = RunProgram({path}, false);

    QCOMPARE(run.status, 1);
    QVERIFY2(run.errors.startsWith("Go error "), run.errors.constData());
    QVERIFY(!run.errors.contains('\r'));
    QCOMPARE(StoreSnapshot(), storeBefore);
  }

  // Without a display there is no one to ask: the question's text goes to
  // standard error and the program ends with status 2.
  void noSuchFileWithoutDisplay_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::newRow("missing file") << "/no/such/page.html";
    QTest::newRow("directory") << "DIR";
    QTest::newRow("in quotation marks") << "\"PAGE\"";
  }
  void noSuchFileWithoutDisplay() {
    QFETCH(QString, commandLine);
    const QString page = dir_->filePath("page.html");
    QVERIFY(QFile::copy(DataFile("two_tables.html"), page));
    commandLine.replace("DIR", dir_->path()).replace("PAGE", page);
    WriteStore({"OutputDir=/kept"});
    const QByteArray storeBefore = StoreSnapshot();

    const Finished run = RunProgram({commandLine}, false);

    QCOMPARE(run.status, 2);
    QVERIFY2(run.errors.contains(MissingPrompt(commandLine).toUtf8()), run.errors.constData());
    QVERIFY(run.errors.contains(kMissingTitle.toUtf8()));
    QCOMPARE(StoreSnapshot(), storeBefore);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"page.html"});
  }

  void interactiveStartWithoutDisplayFails() {
    const Finished run = RunProgram({}, false);
    QVERIFY(run.status != 0);
    QVERIFY(run.errors.contains("display"));
    QVERIFY(!QFileInfo::exists(SettingsFilePath()));
  }

  // The command line in the window's own process, with the boxes answered
  // by a stand-in.
  void commandLineInTheWindow_data() {
    QTest::addColumn<QString>("commandLine");  // PAGE: an existing page, DIR: its directory
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<int>("status");  // -1: the window is to be shown
    QTest::addColumn<bool>("asked");
    QTest::newRow("empty") << "" << true << -1 << false;
    QTest::newRow("existing page") << "PAGE" << true << 0 << false;
    QTest::newRow("missing file, OK") << "DIR/absent.html" << true << -1 << true;
    QTest::newRow("missing file, Cancel") << "DIR/absent.html" << false << 2 << true;
    QTest::newRow("directory, Cancel") << "DIR" << false << 2 << true;
    QTest::newRow("in quotation marks, OK") << "\"PAGE\"" << true << -1 << true;
    QTest::newRow("page and a blank") << "PAGE " << false << 2 << true;
  }
  void commandLineInTheWindow() {
    QFETCH(QString, commandLine);
    QFETCH(bool, answerOk);
    QFETCH(int, status);
    QFETCH(bool, asked);
    const QString page = dir_->filePath("page.html");
    QVERIFY(QFile::copy(DataFile("two_tables.html"), page));
    commandLine.replace("PAGE", page).replace("DIR", dir_->path());
    WriteStore({"InputFile=/stored/file.htm", "OutputDir=/stored", "Tab=False", "Comma=True"});
    const QByteArray storeBefore = StoreSnapshot();
    FakeServices services;
    services.answerOk = answerOk;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().rmdir(documents);
    {
      frmNimbrell window(&services);
      const std::optional<int> end = window.StartUp(commandLine);
      // Only the window the user works in makes the documents folder.
      QCOMPARE(QFileInfo(documents).isDir(), !end.has_value());

      QCOMPARE(end.value_or(-1), status);
      QCOMPARE(window.CommandLine(), commandLine);
      QVERIFY(!window.isVisible());
      QCOMPARE(
          services.questions,
          asked ? QStringList{kMissingTitle + '|' + MissingPrompt(commandLine)} : QStringList());
      QCOMPARE(services.messages, QStringList());
      const bool converted = status == 0;
      QCOMPARE(window.InputFile(), converted ? page : QStringLiteral("/stored/file.htm"));
      QCOMPARE(Child<QLineEdit>(window, "txtOutputDir")->text(),
               converted ? dir_->path() : QStringLiteral("/stored"));
      QCOMPARE(FirstRow(dir_->filePath("page01.txt")),
               converted ? QByteArray("Apples,1.20\r") : QByteArray("(no row)"));
    }
    QCOMPARE(StoreSnapshot(), storeBefore);
  }

  // In the window, a failing unattended run shows its message and ends
  // with status 1.
  void unattendedFailureInTheWindow() {
    const QString page = dir_->filePath("page.html");
    QVERIFY(QFile::copy(DataFile("two_tables.html"), page));
    QVERIFY(QDir(dir_->path()).mkdir("page01.txt"));
    FakeServices services;
    frmNimbrell window(&services);

    QCOMPARE(window.StartUp(page).value_or(-1), 1);

    QCOMPARE(services.messages.size(), 1);
    QVERIFY2(services.messages[0].startsWith("Nimbrell|Go error "),
             qPrintable(services.messages[0]));
    QVERIFY(!window.isVisible());
  }

  // The interactive start: the window takes the store's values, or the
  // defaults when it is empty, and asks nothing.
  void interactiveStart_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QRect>("twips");  // left, top, width, height after the layout
    QTest::addColumn<QString>("inputFile");
    QTest::addColumn<QString>("outputDir");
    QTest::addColumn<QString>("option");
    QTest::newRow("empty store") << QStringList() << QRect(105, 105, 6700, 4020) << "DOCS/File.htm"
                                 << "DOCS"
                                 << "optTab";
    QTest::newRow("filled store") << QStringList{"Top=600",
                                                 "Left=450",
                                                 "Height=5000",
                                                 "Width=8000",
                                                 "InputDir=/in",
                                                 "InputFile=/in/page.htm",
                                                 "OutputDir=/out",
                                                 "Tab=False",
                                                 "Comma=False",
                                                 "CommaAllQuote=True",
                                                 "CommaAlphaQuote=False"}
                                  << QRect(450, 600, 8000, 5000) << "/in/page.htm"
                                  << "/out"
                                  << "optCommaAllQuote";
  }
  void interactiveStart() {
    QFETCH(QStringList, stored);
    QFETCH(QRect, twips);
    QFETCH(QString, inputFile);
    QFETCH(QString, outputDir);
    QFETCH(QString, option);
    if (!stored.isEmpty()) WriteStore(stored);
    const QByteArray storeBefore = StoreSnapshot();
    // Start-up creates the documents folder when it is missing.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().rmdir(documents);
    QVERIFY(!QFileInfo::exists(documents));
    inputFile.replace("DOCS", documents);
    outputDir.replace("DOCS", documents);
    FakeServices services;
    frmNimbrell window(&services);

    QVERIFY(!window.StartUp(QString()).has_value());

    QVERIFY(QFileInfo(documents).isDir());
    QCOMPARE(window.windowTitle(), QStringLiteral("Nimbrell"));
    const TwipsScale scale(window.logicalDpiX(), window.logicalDpiY());
    QCOMPARE(window.pos(), QPoint(scale.XToPixels(twips.x()), scale.YToPixels(twips.y())));
    QCOMPARE(window.size(), QSize(scale.XToPixels(twips.width()), scale.YToPixels(twips.height())));
    QCOMPARE(window.InputFile(), inputFile);
    QCOMPARE(Child<QLineEdit>(window, "txtOutputDir")->text(), outputDir);
    QVERIFY(Child<QRadioButton>(window, qPrintable(option))->isChecked());
    QCOMPARE(services.messages + services.questions, QStringList());
    QCOMPARE(StoreSnapshot(), storeBefore);
  }

  // The help page beside the program wins; then the installation's data
  // directory next to the program's; then the desktop's data directories;
  // with none, the path beside the program.
  void helpPage_data() {
    QTest::addColumn<QStringList>("pages");  // where copies lie, under the temporary directory
    QTest::addColumn<QString>("found");
    QTest::newRow("beside the program")
        << QStringList{"prefix/bin/NimbrellHelp.htm", "prefix/share/nimbrell/NimbrellHelp.htm"}
        << "prefix/bin/NimbrellHelp.htm";
    QTest::newRow("installed") << QStringList{"prefix/share/nimbrell/NimbrellHelp.htm"}
                               << "prefix/share/nimbrell/NimbrellHelp.htm";
    QTest::newRow("desktop's data directory")
        << QStringList{"data/nimbrell/NimbrellHelp.htm"} << "data/nimbrell/NimbrellHelp.htm";
    QTest::newRow("nowhere") << QStringList() << "prefix/bin/NimbrellHelp.htm";
  }
  void helpPage() {
    QFETCH(QStringList, pages);
    QFETCH(QString, found);
    const QDir root(dir_->path());
    QVERIFY(root.mkpath("prefix/bin"));
    for (const QString& page : pages) {
      QVERIFY(root.mkpath(QFileInfo(page).path()));
      QVERIFY(QFile::copy(DataFile("two_tables.html"), root.filePath(page)));
    }
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
    const QString result = FindHelpPage(root.filePath("prefix/bin"));
    qputenv("XDG_DATA_HOME", dataHome);
    if (dataHome.isNull()) qunsetenv("XDG_DATA_HOME");
    QCOMPARE(result, root.filePath(found));
  }

  // The build puts a copy of the page beside the program, so that F1 works
  // from the build tree.
  void helpPageBesideTheBuiltProgram() {
    const QString programDir = QFileInfo(QStringLiteral(NIMBRELL_PROGRAM)).absolutePath();
    const QString page = FindHelpPage(programDir);
    QCOMPARE(page, programDir + "/NimbrellHelp.htm");
    QVERIFY(FileContent(page).contains("<html"));
  }

  void displayCheck_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");    // DISPLAY
    QTest::addColumn<QString>("wayland");    // WAYLAND_DISPLAY
    QTest::addColumn<QString>("listening");  // the socket a server listens on, in the directory
    QTest::addColumn<bool>("reachable");
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << ""
                                 << "" << false;
    QTest::newRow("offscreen asked for") << "offscreen"
                                         << ""
                                         << ""
                                         << "" << true;
    QTest::newRow("X server answers") << ""
                                      << ":5"
                                      << ""
                                      << "X5" << true;
    QTest::newRow("X server with a screen number") << ""
                                                   << ":5.0"
                                                   << ""
                                                   << "X5" << true;
    QTest::newRow("another X server answers") << ""
                                              << ":5"
                                              << ""
                                              << "X6" << false;
    QTest::newRow("no display number") << ""
                                       << "unix:"
                                       << ""
                                       << "X5" << false;
    QTest::newRow("X asked for, no server") << "xcb"
                                            << ":5"
                                            << ""
                                            << "" << false;
    QTest::newRow("Wayland server answers") << ""
                                            << ""
                                            << "wayland-7"
                                            << "wayland-7" << true;
    QTest::newRow("Wayland asked for, X answers") << "wayland"
                                                  << ":5"
                                                  << ""
                                                  << "X5" << false;
    QTest::newRow("list of platforms") << "wayland;xcb"
                                       << ":5"
                                       << ""
                                       << "X5" << true;
  }
  void displayCheck() {
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QString, listening);
    QFETCH(bool, reachable);
    std::unique_ptr<ListeningSocket> server;
    if (!listening.isEmpty()) {
      server = std::make_unique<ListeningSocket>(dir_->filePath(listening));
      QVERIFY(server->ok());
    }
    DisplayEnvironment environment;
    environment.platform = platform;
    environment.x11Display = display;
    environment.waylandDisplay = wayland;
    environment.runtimeDir = dir_->path();
    environment.x11SocketDir = dir_->path();
    QCOMPARE(DisplayReachable(environment), reachable);
  }

 private:
  // Runs the program in the temporary directory, with this process's
  // settings store and a home of its own.
  Finished RunProgram(const QStringList& arguments, bool display) {
    return RunToEnd(QStringLiteral(NIMBRELL_PROGRAM), arguments,
                    ProgramEnvironment(display, dir_->filePath("home")), dir_->path());
  }
};

const Area<StartupTest> area("startup");

}  // namespace
}  // namespace nimbrell::test

#include "startup_test.moc"
