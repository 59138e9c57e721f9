// File > Open URL: a page downloaded from a server of the test's own on
// 127.0.0.1 and converted as Start converts a file.

#include <fcntl.h>  // O_CLOEXEC, which the server's header does not include

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>
#include <string>

#include "cli/local_http_server.h"
#include "fake_services.h"
#include "shell_test.h"

namespace nimbrell::test {
namespace {

const std::string kTwoTables =
    "<html><body><table><caption>Fruit</caption><tr><td>Apples</td><td>1.20</td></tr>"
    "<tr><td>Pears</td><td>2.05</td></tr></table></body></html>";

std::string Response(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + body;
}

// The pages the server answers; any other path is held open, never answered.
std::map<std::string, std::string> Pages() {
  return {{"/prices.html", Response("200 OK", kTwoTables)},
          {"/empty.html", Response("200 OK", "<html><body><p>No tables here</p></body></html>")},
          {"/missing.html", Response("404 Not Found", "")}};
}

QStringList Entries(const frmNimbrell& window) {
  QStringList entries;
  const auto* list = Child<QListWidget>(window, "lisTables");
  for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
  return entries;
}

void OpenUrl(frmNimbrell& window, FakeServices& services, const QString& url) {
  services.typedText = url;
  Child<QAction>(window, "mnuFileUrl")->trigger();
}

class UrlTest : public ShellTestWithFolder {
  Q_OBJECT

 private slots:
  // PORT: the server's port. The user name and password of a URL go with
  // its request only: the title and the messages show it without the
  // password.
  void pageAtAUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("account");  // what the server asks for, or ""
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("tables") << "http://127.0.0.1:PORT/prices.html"
                            << ""
                            << "http://127.0.0.1:PORT/prices.html - Nimbrell"
                            << QStringList{"     2     2 - prices01.txt = Fruit"} << QStringList()
                            << QStringList{"prices01.txt"};
    QTest::newRow("password") << " http://alice:s3cret@127.0.0.1:PORT/prices.html "
                              << "alice:s3cret"
                              << "http://alice@127.0.0.1:PORT/prices.html - Nimbrell"
                              << QStringList{"     2     2 - prices01.txt = Fruit"} << QStringList()
                              << QStringList{"prices01.txt"};
    QTest::newRow("no tables") << "http://127.0.0.1:PORT/empty.html"
                               << ""
                               << "http://127.0.0.1:PORT/empty.html - Nimbrell"
                               << QStringList{"No tables found in http://127.0.0.1:PORT/empty.html"}
                               << QStringList() << QStringList();
    QTest::newRow("HTTP 404")
        << "http://127.0.0.1:PORT/missing.html"
        << ""
        << "http://127.0.0.1:PORT/missing.html - Nimbrell" << QStringList()
        << QStringList{"Nimbrell|Go error HTTP 404: http://127.0.0.1:PORT/missing.html\n "
                       "Table # =  0\n Row text = \n Cell text = "}
        << QStringList();
  }
  void pageAtAUrl() {
    QFETCH(QString, url);
    QFETCH(QString, account);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, files);
    const LocalHttpServer server(
        Pages(), account.isEmpty() ? "" : "Basic " + account.toUtf8().toBase64().toStdString());
    const QString port = QString::number(QUrl(QString::fromStdString(server.Url("/"))).port());
    for (QString* text : {&url, &title}) text->replace("PORT", port);
    for (QStringList* texts : {&entries, &messages}) texts->replaceInStrings("PORT", port);
    FakeServices services;
    frmNimbrell window(&services);
    Child<QLineEdit>(window, "txtOutputDir")->setText(dir_->path());

    OpenUrl(window, services, url);

    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(Entries(window), entries);
    QCOMPARE(services.messages, messages);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), files);
    // The address is never stored: it may hold a password.
    window.close();
    QVERIFY(!StoredLines().join('\n').contains("127.0.0.1"));
  }

  // Start converts the URL again until a file is chosen.
  void startConvertsTheUrlAgain() {
    const LocalHttpServer server(Pages());
    FakeServices services;
    frmNimbrell window(&services);
    Child<QLineEdit>(window, "txtOutputDir")->setText(dir_->path());
    OpenUrl(window, services, QString::fromStdString(server.Url("/prices.html")));
    QVERIFY(QFile::remove(dir_->filePath("prices01.txt")));

    window.Start();

    QVERIFY(QFileInfo::exists(dir_->filePath("prices01.txt")));
    window.SetInputFile(DataFile("two_tables.html"));
    QCOMPARE(window.windowTitle(), QStringLiteral("two_tables.html - Nimbrell"));
  }

  // A URL has no folder: a relative output folder lies in the home folder
  // (HOME: the test program's own, see main.cpp).
  void outputFolder_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("folder");
    QTest::newRow("empty") << ""
                           << "HOME";
    QTest::newRow("relative") << "tables/web"
                              << "HOME/tables/web";
    QTest::newRow("home") << "~/from-web"
                          << "HOME/from-web";
    QTest::newRow("absolute") << "OUT/a/../b"
                              << "OUT/b";
  }
  void outputFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    const QString home = QDir::cleanPath(QString::fromLocal8Bit(qgetenv("HOME")));
    for (QString* text : {&typed, &folder}) {
      text->replace("HOME", home).replace("OUT", dir_->path());
    }
    const LocalHttpServer server(Pages());
    FakeServices services;
    frmNimbrell window(&services);
    Child<QLineEdit>(window, "txtOutputDir")->setText(typed);

    OpenUrl(window, services, QString::fromStdString(server.Url("/prices.html")));

    QCOMPARE(Child<QLineEdit>(window, "txtOutputDir")->text(), folder);
    QVERIFY(QFile::remove(QDir(folder).filePath("prices01.txt")));
  }

  // What is not an http or https address is refused before any run; Cancel
  // does nothing.
  void notAUrl_data() {
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("no scheme") << QVariant("example.org/prices.html")
                               << QStringList{
                                      "Nimbrell|example.org/prices.html\n\nis not a web "
                                      "address. Type an address that begins with "
                                      "http:// or https://, such as "
                                      "https://example.org/prices.html."};
    QTest::newRow("ftp") << QVariant("ftp://example.org/")
                         << QStringList{
                                "Nimbrell|ftp://example.org/\n\nis not a web address. "
                                "Type an address that begins with http:// or https://, "
                                "such as https://example.org/prices.html."};
    QTest::newRow("cancelled") << QVariant() << QStringList();
  }
  void notAUrl() {
    QFETCH(QVariant, typed);
    QFETCH(QStringList, messages);
    FakeServices services;
    frmNimbrell window(&services);
    window.SetInputFile(DataFile("two_tables.html"));
    Child<QLineEdit>(window, "txtOutputDir")->setText(dir_->path());
    if (typed.isValid()) services.typedText = typed.toString();

    Child<QAction>(window, "mnuFileUrl")->trigger();

    QCOMPARE(services.textQuestions, QStringList{"Open URL|The page's http or https address:|"});
    QCOMPARE(services.messages, messages);
    QCOMPARE(window.windowTitle(), QStringLiteral("two_tables.html - Nimbrell"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
  }

  // While the server holds the page back the window goes on handling its
  // events; closing it or Exit stops the download, and the window closes.
  void closingStopsAHeldDownload_data() {
    QTest::addColumn<bool>("byExit");
    QTest::newRow("window closed") << false;
    QTest::newRow("Exit") << true;
  }
  void closingStopsAHeldDownload() {
    QFETCH(bool, byExit);
    LocalHttpServer server(Pages());
    FakeServices services;
    frmNimbrell window(&services);
    window.show();
    Child<QLineEdit>(window, "txtOutputDir")->setText(dir_->path());
    bool handled = false;
    QMetaObject::invokeMethod(
        &window,
        [&] {
          server.WaitForHeldRequest();
          handled = true;
          if (byExit) {
            Child<QAction>(window, "mnuFileExit")->trigger();
          } else {
            window.close();
          }
        },
        Qt::QueuedConnection);

    OpenUrl(window, services, QString::fromStdString(server.Url("/held.html")));

    QVERIFY(handled);
    QVERIFY(!window.isVisible());
    QCOMPARE(services.messages, QStringList());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
  }
};

const Area<UrlTest> area("url");

}  // namespace
}  // namespace nimbrell::test

#include "url_test.moc"
