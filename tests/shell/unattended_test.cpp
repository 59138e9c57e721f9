// The command-line mode as its user meets it: what it tells afterwards (the
// entries on a terminal, else a desktop notification through a test bus),
// file names that are not UTF-8, a settings file that is no settings file,
// and a missing home or documents folder.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <cstring>
#include <memory>
#include <optional>

#include "fake_services.h"
#include "home_folder.h"
#include "program_run.h"
#include "shell_test.h"
#include "unattended_report.h"

namespace nimbrell::test {
namespace {

const QString kServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString kServicePath = QStringLiteral("/org/freedesktop/Notifications");

// A session bus of the test's own: a dbus-daemon with a configuration that
// offers no services to start, listening in a directory of the test.
class PrivateBus {
 public:
  explicit PrivateBus(const QString& directory) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) return;
    const QString config = directory + QStringLiteral("/bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write("<busconfig><type>session</type><listen>unix:dir=" + QFile::encodeName(directory) +
               "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n");
    file.close();
    daemon_.start(daemon, {"--config-file=" + config, "--nofork", "--print-address"});
    if (daemon_.waitForReadyRead(10'000))
      address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    daemon_.terminate();
    if (!daemon_.waitForFinished(5'000)) daemon_.kill();
  }
  QString address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};

// The desktop's notification service as the test plays it: it notes each
// notification, and answers it or, told to be silent, never does.
class NotificationService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  bool silent = false;
  QStringList received;  // "application|summary|body"

 public slots:
  uint Notify(const QString& application, uint, const QString&, const QString& summary,
              const QString& body, const QStringList&, const QVariantMap&, int) {
    received << application + '|' + summary + '|' + body;
    if (silent) setDelayedReply(true);
    return static_cast<uint>(received.size());
  }
};

// The test's own connection to the test bus, offering the notification
// service unless told not to; given up when it goes out of scope.
class ServiceConnection {
 public:
  ServiceConnection(const QString& address, NotificationService* service)
      : connection_(QDBusConnection::connectToBus(address, kConnectionName)) {
    if (!service) return;
    connection_.registerObject(kServicePath, service, QDBusConnection::ExportAllSlots);
    connection_.registerService(kServiceName);
  }
  ~ServiceConnection() { QDBusConnection::disconnectFromBus(kConnectionName); }
  bool connected() const { return connection_.isConnected(); }

 private:
  static inline const QString kConnectionName = QStringLiteral("notification-test");
  QDBusConnection connection_;
};

// A session bus that takes connections and never says a word: a listening
// socket no one accepts from, so a client's handshake waits for ever.
class MuteBus {
 public:
  explicit MuteBus(const QString& path) : path_(path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (socket_ >= 0 &&
        (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
         ::listen(socket_, SOMAXCONN) != 0)) {
      ::close(socket_);
      socket_ = -1;
    }
  }
  ~MuteBus() {
    if (socket_ >= 0) ::close(socket_);
  }
  MuteBus(const MuteBus&) = delete;
  MuteBus& operator=(const MuteBus&) = delete;
  bool ok() const { return socket_ >= 0; }
  QString address() const { return "unix:path=" + path_; }

 private:
  QString path_;
  int socket_ = -1;
};

// A terminal whose far end the test reads: the program's standard output
// goes to its near end (name()).
class Terminal {
 public:
  Terminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    name_ = QFile::decodeName(::ptsname(master_));
    // Held open, so that the terminal stays up after the program has ended.
    near_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~Terminal() {
    if (near_ >= 0) ::close(near_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return near_ >= 0; }
  QString name() const { return name_; }
  // What reached the terminal, its CR LF line ends made LF again.
  QByteArray Read() const {
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text.replace("\r\n", "\n");
  }

 private:
  int master_ = -1;
  int near_ = -1;
  QString name_;
};

QByteArray FileContent(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QByteArray SecondLine(const QString& path) { return FileContent(path).split('\n').value(1); }

class UnattendedTest : public ShellTestWithFolder {
  Q_OBJECT

 private slots:
  void notificationText_data() {
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("outcome");      // RunOutcome
    QTest::addColumn<QString>("failure");  // what failed; "" for none
    QTest::addColumn<QString>("text");
    const int finished = static_cast<int>(RunOutcome::Finished);
    const int failed = static_cast<int>(RunOutcome::Failed);
    QTest::newRow("tables") << 3 << finished << ""
                            << "3 tables from page.html written to /home/u/Downloads";
    QTest::newRow("one table") << 1 << finished << ""
                               << "1 table from page.html written to /home/u/Downloads";
    QTest::newRow("no tables") << 0 << finished << ""
                               << "No tables found in page.html";
    QTest::newRow("failure after a table") << 1 << failed << "Disk full: /x/page02.txt"
                                           << "Go error Disk full: /x/page02.txt";
    QTest::newRow("failure naming a file with a line break")
        << 0 << failed << "Cannot open: /x/a\rb\nc.html"
        << "Go error Cannot open: /x/a";
    QTest::newRow("cancelled") << 0 << static_cast<int>(RunOutcome::Cancelled) << ""
                               << "page.html was not converted";
  }
  void notificationText() {
    QFETCH(int, tables);
    QFETCH(int, outcome);
    QFETCH(QString, failure);
    QFETCH(QString, text);
    UnattendedRun run;
    run.outcome = static_cast<RunOutcome>(outcome);
    for (int i = 0; i < tables; ++i) run.entries << QStringLiteral("entry");
    if (!failure.isEmpty()) {
      run.failure = FailureReport{failure.toStdString(), tables + 1, "a", ""};
    }
    QCOMPARE(NotificationText("page.html", "/home/u/Downloads", run), text);
  }

  // Not on a terminal, the program sends one notification about the run to
  // the session bus's notification service; without one, when it never
  // answers, or when the bus itself takes the connection and then says
  // nothing, it ends all the same, with the status of the run.
  void notification_data() {
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("page");     // tables, none, failing
    QTest::addColumn<QString>("service");  // answers, silent, absent, no bus, mute bus
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("summary");  // DIR: the page's folder; "*" ends a prefix
    QTest::newRow("converted") << false << "tables"
                               << "answers" << 0 << "2 tables from page.html written to DIR";
    QTest::newRow("converted in the window's process")
        << true << "tables"
        << "answers" << 0 << "2 tables from page.html written to DIR";
    QTest::newRow("no tables") << false << "none"
                               << "answers" << 0 << "No tables found in page.html";
    QTest::newRow("failure") << false << "failing"
                             << "answers" << 1 << "Go error *";
    QTest::newRow("service never answers")
        << false << "tables"
        << "silent" << 0 << "2 tables from page.html written to DIR";
    QTest::newRow("no notification service") << false << "tables"
                                             << "absent" << 0 << "";
    QTest::newRow("no bus") << false << "tables"
                            << "no bus" << 0 << "";
    QTest::newRow("bus never answers") << false << "tables"
                                       << "mute bus" << 0 << "";
    QTest::newRow("bus never answers, failure") << false << "failing"
                                                << "mute bus" << 1 << "";
    QTest::newRow("bus never answers the window's process") << true << "tables"
                                                            << "mute bus" << 0 << "";
  }
  void notification() {
    QFETCH(bool, display);
    QFETCH(QString, page);
    QFETCH(QString, service);
    QFETCH(int, status);
    QFETCH(QString, summary);
    const PrivateBus bus(dir_->path());
    if (bus.address().isEmpty()) QSKIP("no dbus-daemon to start a test bus with");
    const QString path = WritePage(page);
    summary.replace("DIR", dir_->path());
    NotificationService notifications;
    notifications.silent = service == "silent";
    const ServiceConnection connection(bus.address(),
                                       service == "absent" ? nullptr : &notifications);
    QVERIFY(connection.connected());
    std::optional<MuteBus> muteBus;
    if (service == "mute bus") QVERIFY(muteBus.emplace(dir_->filePath("mute-bus")).ok());
    QProcessEnvironment environment = ProgramEnvironment(display, dir_->filePath("home"));
    environment.insert("DBUS_SESSION_BUS_ADDRESS", service == "no bus"
                                                       ? "unix:path=" + dir_->filePath("no-bus")
                                                   : service == "mute bus" ? muteBus->address()
                                                                           : bus.address());

    const Finished run =
        RunToEnd(QStringLiteral(NIMBRELL_PROGRAM), {path}, environment, dir_->path());

    QCOMPARE(run.status, status);
    QCOMPARE(run.output, QByteArray());
    if (page == "tables") QVERIFY(QFileInfo::exists(dir_->filePath("page02.txt")));
    if (summary.isEmpty()) {
      QCOMPARE(notifications.received, QStringList());
      return;
    }
    QCOMPARE(notifications.received.size(), 1);
    const QString expected = "Nimbrell|" + summary.chopped(summary.endsWith('*') ? 1 : 0);
    QVERIFY2(summary.endsWith('*') ? notifications.received[0].startsWith(expected)
                                   : notifications.received[0] == expected + '|',
             qPrintable(notifications.received[0]));
  }

  // On a terminal the entries are printed as the converter prints them,
  // control characters shown as escapes, and no notification is sent; so is
  // a failure's message on standard error, with the page's row and cell in
  // it (the window's own run shows a failure in a box, as it is).
  void entriesOnATerminal_data() {
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("errors");  // DIR: the page's folder
    const QByteArray twoTables =
        "     2     2 - page01.txt = Fruit\n"
        "     1     3 - page02.txt = Inner\n";
    QTest::newRow("no display") << false << "page.html"
                                << "tables" << false << 0 << twoTables << QByteArray();
    QTest::newRow("display") << true << "page.html"
                             << "tables" << false << 0 << twoTables << QByteArray();
    QTest::newRow("escape in the name") << false << "a\x1b[2Jb.html"
                                        << "tables" << false << 0
                                        << QByteArray(
                                               "     2     2 - a\\x1b[2Jb01.txt = Fruit\n"
                                               "     1     3 - a\\x1b[2Jb02.txt = Inner\n")
                                        << QByteArray();
    QTest::newRow("no tables") << false << "page.html"
                               << "none" << false << 0 << QByteArray()
                               << QByteArray("nimbrell: page.html: no tables found\n");
    QTest::newRow("escapes in a failure's row")
        << false << "page.html"
        << "escapes, failing" << false << 1 << QByteArray("     1     2 - page01.txt = Fr uit\n")
        << QByteArray(
               "Go error Is a directory: DIR/page02.txt\n"
               " Table # =  2\n"
               " Row text = <td>a\\x1b]0;x\\x07</td>"
               "<td>b\\x1b[2J</td>\n"
               " Cell text = b\\x1b[2J\n");
    QTest::newRow("C1 codes in a grid caption") << false << "page.html"
                                                << "escapes" << true << 0
                                                << QByteArray(
                                                       "     1     2 - page01.tsv = Fr\\u009buit\n"
                                                       "     1     1 - page02.tsv = second\n")
                                                << QByteArray();
    QTest::newRow("C1 codes in a grid caption, display")
        << true << "page.html"
        << "escapes" << true << 0
        << QByteArray(
               "     1     2 - page01.tsv = Fr\\u009buit\n"
               "     1     1 - page02.tsv = second\n")
        << QByteArray();
  }
  void entriesOnATerminal() {
    QFETCH(bool, display);
    QFETCH(QString, name);
    QFETCH(QString, page);
    QFETCH(bool, grid);
    QFETCH(int, status);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, errors);
    const Terminal terminal;
    if (!terminal.ok()) QSKIP("no terminal to be had");
    const PrivateBus bus(dir_->path());
    NotificationService notifications;
    std::unique_ptr<ServiceConnection> connection;
    QProcessEnvironment environment = ProgramEnvironment(display, dir_->filePath("home"));
    if (!bus.address().isEmpty()) {
      connection = std::make_unique<ServiceConnection>(bus.address(), &notifications);
      environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    }
    if (grid) WriteStore({"GridOutput=True"});
    const QString path = WritePage(page, name);

    const Finished run = RunToEnd(QStringLiteral(NIMBRELL_PROGRAM), {path}, environment,
                                  dir_->path(), terminal.name());

    QCOMPARE(run.status, status);
    QCOMPARE(terminal.Read(), shown);
    if (!display) QCOMPARE(run.errors, errors.replace("DIR", QFile::encodeName(dir_->path())));
    QCOMPARE(notifications.received, QStringList());
  }

  void terminalText() {
    QCOMPARE(TerminalText(QString::fromUtf8("a\x1b]0;x\x07 b\tc\r\nd\x7f \xc2\x9b\xc2\x9d é")),
             QByteArray("a\\x1b]0;x\\x07 b\\tc\\r\\nd\\x7f \\u009b\\u009d é"));
  }

  // A file name that is not UTF-8 (Latin-1 "été.htm") names its file on the
  // command line, and the tables' files are named after its bytes.
  void latin1FileName_data() {
    QTest::addColumn<bool>("display");
    QTest::newRow("no display") << false;
    QTest::newRow("display") << true;
  }
  void latin1FileName() {
    QFETCH(bool, display);
    const QByteArray folder = QFile::encodeName(dir_->path()) + '/';
    {
      QFile source(DataFile("two_tables.html"));
      QVERIFY(source.open(QIODevice::ReadOnly));
      const QByteArray page = source.readAll();
      std::FILE* file = std::fopen(folder + "\xe9t\xe9.htm", "wb");
      QVERIFY(file);
      std::fwrite(page.constData(), 1, page.size(), file);
      std::fclose(file);
    }
    // The shell hands the program the name's bytes, which no QString holds.
    const Finished run = RunToEnd(
        "/bin/sh", {"-c", "exec \"$0\" \"$(printf \"$1\")\"", NIMBRELL_PROGRAM, "\\351t\\351.htm"},
        ProgramEnvironment(display, dir_->filePath("home")), dir_->path());

    QCOMPARE(run.status, 0);
    QCOMPARE(SecondLine(QFile::decodeName(folder + "\xe9t\xe9"
                                                   "01.txt")),
             QByteArray());
    struct stat status {};
    QCOMPARE(::stat(folder + "\xe9t\xe9"
                             "01.txt",
                    &status),
             0);
    QCOMPARE(::stat(folder + "\xe9t\xe9"
                             "02.txt",
                    &status),
             0);
    // QTemporaryDir cannot name these files to remove them.
    for (const char* name : {"\xe9t\xe9.htm",
                             "\xe9t\xe9"
                             "01.txt",
                             "\xe9t\xe9"
                             "02.txt"}) {
      ::unlink(folder + name);
    }
  }

  // A settings file that is no settings file is not read: the defaults
  // (the TAB style) and one warning. A FIFO does not block the program.
  void settingsFileHazards_data() {
    QTest::addColumn<QString>("store");
    QTest::addColumn<QByteArray>("firstRow");
    QTest::addColumn<QString>("problem");  // the warning's reason; empty: none
    QTest::newRow("1 MiB, read") << "1 MiB" << QByteArray("Apples,1.20\r") << "";
    QTest::newRow("a byte more") << "1 MiB + 1" << QByteArray("Apples\t1.20\r")
                                 << "is larger than 1 MiB";
    QTest::newRow("300 MB") << "300 MB" << QByteArray("Apples\t1.20\r") << "is larger than 1 MiB";
    QTest::newRow("FIFO") << "FIFO" << QByteArray("Apples\t1.20\r") << "is not a regular file";
    QTest::newRow("directory") << "directory" << QByteArray("Apples\t1.20\r")
                               << "is not a regular file";
    QTest::newRow("unreadable") << "unreadable" << QByteArray("Apples\t1.20\r") << "cannot be read";
  }
  void settingsFileHazards() {
    QFETCH(QString, store);
    QFETCH(QByteArray, firstRow);
    QFETCH(QString, problem);
    if (store == "unreadable" && ::geteuid() == 0) QSKIP("every file is readable to root");
    MakeHazard(store);
    const QString page = dir_->filePath("page.html");
    QVERIFY(QFile::copy(DataFile("two_tables.html"), page));

    const Finished run = RunToEnd(QStringLiteral(NIMBRELL_PROGRAM), {page},
                                  ProgramEnvironment(false, dir_->filePath("home")), dir_->path());

    QCOMPARE(run.status, 0);
    QCOMPARE(SecondLine(dir_->filePath("page01.txt")), firstRow);
    const QString warning = problem.isEmpty()
                                ? QString()
                                : "nimbrell: the settings file " + SettingsFilePath() + ' ' +
                                      problem + "; using the default settings\n";
    QCOMPARE(QString::fromUtf8(run.errors), warning);
    QFile::setPermissions(SettingsFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    QDir().rmdir(SettingsFilePath());
  }

  // A start with a page leaves out the layout tables too when the window
  // last did: the one-row table writes no file.
  void savedSkipLayoutTables() {
    WriteStore({"SkipLayoutTables=True"});
    const QString page = dir_->filePath("page.html");
    QVERIFY(QFile::copy(DataFile("two_tables.html"), page));

    const Finished run = RunToEnd(QStringLiteral(NIMBRELL_PROGRAM), {page},
                                  ProgramEnvironment(false, dir_->filePath("home")), dir_->path());

    QCOMPARE(run.status, 0);
    QVERIFY(QFileInfo::exists(dir_->filePath("page01.txt")));
    QVERIFY(!QFileInfo::exists(dir_->filePath("page02.txt")));
  }

  // The window neither blocks on a FIFO store nor writes over it.
  void windowLeavesAFifoStoreAlone() {
    MakeHazard("FIFO");
    {
      frmNimbrell window;
      QVERIFY(window.close());
    }
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(SettingsFilePath()).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
  }

  // The documents folder is created by its last level only, inside an
  // existing home that is not "/".
  void documentsFolderCreation_data() {
    QTest::addColumn<QString>("home");  // TMP: the temporary directory
    QTest::addColumn<QString>("documents");
    QTest::addColumn<bool>("exists");  // afterwards
    QTest::newRow("missing") << "TMP/home"
                             << "TMP/home/Documents" << true;
    QTest::newRow("there already") << "TMP/home"
                                   << "TMP/home/there" << true;
    QTest::newRow("two levels missing") << "TMP/home"
                                        << "TMP/home/a/Documents" << false;
    QTest::newRow("outside the home") << "TMP/home"
                                      << "TMP/elsewhere" << false;
    QTest::newRow("out of the home by ..") << "TMP/home"
                                           << "TMP/home/../escape" << false;
    QTest::newRow("home missing") << "TMP/gone"
                                  << "TMP/gone/Documents" << false;
    QTest::newRow("home is /") << "/"
                               << "/Documents-of-no-one" << false;
    QTest::newRow("no documents folder") << "TMP/home"
                                         << "" << false;
  }
  void documentsFolderCreation() {
    QFETCH(QString, home);
    QFETCH(QString, documents);
    QFETCH(bool, exists);
    home.replace("TMP", dir_->path());
    documents.replace("TMP", dir_->path());
    QVERIFY(QDir(dir_->path()).mkpath("home/there"));

    QCOMPARE(CreateDocumentsFolder(documents, home), exists);

    QCOMPARE(!documents.isEmpty() && QFileInfo(documents).isDir(), exists);
    QVERIFY(!QFileInfo::exists(dir_->filePath("home/a")));
  }

  // Without HOME the password database names the home; never "/".
  void documentsFolderWithoutHome_data() {
    QTest::addColumn<QByteArray>("home");
    QTest::newRow("HOME unset") << QByteArray();
    QTest::newRow("HOME empty") << QByteArray("");
  }
  void documentsFolderWithoutHome() {
    QFETCH(QByteArray, home);
    const ScopedVariable variable("HOME", home);
    const QString userHome = HomeDirectory();
    const QString documents = DocumentsFolder();
    QVERIFY(documents != "/Documents");
    if (userHome.isEmpty() || QDir(userHome).isRoot()) {
      QCOMPARE(documents, QString());
      QCOMPARE(SettingsStore(documents).Defaults().inputFile, QStringLiteral("File.htm"));
    } else {
      QCOMPARE(documents, userHome + "/Documents");
    }
  }

  // The command-line mode with HOME unset converts, and creates nothing.
  void commandLineModeWithoutHome() {
    const bool rootDocumentsBefore = QFileInfo::exists("/Documents");
    const QString page = dir_->filePath("page.html");
    QVERIFY(QFile::copy(DataFile("two_tables.html"), page));
    QProcessEnvironment environment = ProgramEnvironment(false, QString());
    environment.remove("HOME");

    const Finished run =
        RunToEnd(QStringLiteral(NIMBRELL_PROGRAM), {page}, environment, dir_->path());

    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QByteArray());
    QCOMPARE(SecondLine(dir_->filePath("page01.txt")), QByteArray("Apples\t1.20\r"));
    QCOMPARE(QFileInfo::exists("/Documents"), rootDocumentsBefore);
  }

 private:
  // A page whose caption holds a C1 code (CSI, U+009B) and whose row holds
  // the ESC sequences that retitle a terminal and clear its screen; then a
  // second table.
  static constexpr const char* kEscapes =
      "<table><caption>Fr\xc2\x9buit</caption>"
      "<tr><td>a\x1b]0;x\x07</td><td>b\x1b[2J</td></tr></table>\n"
      "<table><tr><td>second</td></tr></table>\n";

  // A page in the temporary directory: two tables, none, or two whose
  // first file cannot be written; or the page of escapes, whose second file
  // cannot be written when failing.
  QString WritePage(const QString& kind, const QString& name = QStringLiteral("page.html")) {
    const QString path = dir_->filePath(name);
    if (kind == "none") {
      QFile file(path);
      if (file.open(QIODevice::WriteOnly)) file.write("<html><body><p>No tables</p></body></html>");
    } else if (kind.startsWith("escapes")) {
      QFile file(path);
      if (file.open(QIODevice::WriteOnly)) file.write(kEscapes);
    } else {
      QFile::copy(DataFile("two_tables.html"), path);
    }
    if (kind == "failing") QDir(dir_->path()).mkdir(QFileInfo(name).completeBaseName() + "01.txt");
    if (kind == "escapes, failing") {
      QDir(dir_->path()).mkdir(QFileInfo(name).completeBaseName() + "02.txt");
    }
    return path;
  }

  // The settings file as the row names it; those that are read hold the
  // comma style.
  static void MakeHazard(const QString& store) {
    const QString path = SettingsFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    const QByteArray comma = "[Settings]\nTab=False\nComma=True\n";
    if (store == "FIFO") {
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (store == "directory") {
      QVERIFY(QDir().mkdir(path));
    } else {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(comma);
      const qint64 size = store == "1 MiB"       ? kLargestSettingsFile
                          : store == "1 MiB + 1" ? kLargestSettingsFile + 1
                          : store == "300 MB"    ? 300'000'000
                                                 : comma.size();
      // Padding as a comment line, the large one as a hole in the file.
      if (size > comma.size() && size <= kLargestSettingsFile + 1) {
        file.write(";" + QByteArray(size - comma.size() - 2, 'x') + "\n");
      }
      QVERIFY(file.resize(size));
      file.close();
      if (store == "unreadable") QVERIFY(file.setPermissions(QFile::WriteOwner));
    }
  }
};

const Area<UnattendedTest> area("unattended");

}  // namespace
}  // namespace nimbrell::test

#include "unattended_test.moc"
