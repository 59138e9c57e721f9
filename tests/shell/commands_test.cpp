// The user's commands with the dialogs, boxes and the desktop replaced by a
// stand-in: the two choosers, opening a result, the help page, the About
// box and Exit; and the real dialogs' set-up.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "fake_services.h"
#include "shell_test.h"
#include "window_run_view.h"

namespace nimbrell::test {
namespace {

const QStringList kHtmlFilters{"HTML files (*.htm *.html)", "All files (*)"};
const QStringList kTextFilters{"Text files (*.txt)", "All files (*)"};

// Clicks the button or triggers the menu item of that name.
void Trigger(const frmNimbrell& window, const QString& name) {
  if (auto* button = window.findChild<QPushButton*>(name)) {
    button->click();
  } else {
    Child<QAction>(window, qPrintable(name))->trigger();
  }
}

class CommandsTest : public ShellTest {
  Q_OBJECT

 private slots:
  void init() {
    ShellTest::init();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

  void inputFileChooser_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("storedFileExists");
    QTest::addColumn<QString>("chosen");  // empty: the user cancels
    QTest::addColumn<QString>("folder");
    QTest::newRow("button") << "cmdOpenFile" << true << "/data/pages/page.htm"
                            << "/data/pages";
    QTest::newRow("menu") << "mnuFileInput" << true << "/data/pages/page.htm"
                          << "/data/pages";
    QTest::newRow("file at the root") << "cmdOpenFile" << true << "/page.htm"
                                      << "/";
    QTest::newRow("stored file gone") << "cmdOpenFile" << false << "/data/p.html"
                                      << "/data";
    QTest::newRow("cancel") << "cmdOpenFile" << true << ""
                            << "";
    QTest::newRow("cancel from the menu") << "mnuFileInput" << true << ""
                                          << "";
  }
  void inputFileChooser() {
    QFETCH(QString, trigger);
    QFETCH(bool, storedFileExists);
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    const QString stored = dir_->filePath("old page.html");
    if (storedFileExists) QVERIFY(QFile::copy(DataFile("two_tables.html"), stored));
    WriteStore({"InputDir=" + dir_->path(), "InputFile=" + stored, "OutputDir=/before"});
    FakeServices services;
    if (!chosen.isEmpty()) services.chosenFile = chosen;
    frmNimbrell window(&services);
    auto* list = Child<QListWidget>(window, "lisTables");
    list->addItem(QStringLiteral("an entry of the last run"));
    auto* counter = Child<QLabel>(window, "lblRowNum");
    counter->setText(QStringLiteral(" 8"));

    Trigger(window, trigger);

    QCOMPARE(services.openDialogs.size(), 1);
    const FileDialogRequest& request = services.openDialogs[0];
    QCOMPARE(request.title, QStringLiteral("Open Directory"));
    QCOMPARE(request.directory, dir_->path());
    QCOMPARE(request.fileName, storedFileExists ? QStringLiteral("old page.html") : QString());
    QCOMPARE(request.filters, kHtmlFilters);
    QVERIFY(services.saveDialogs.isEmpty());

    const bool cancelled = chosen.isEmpty();
    QCOMPARE(window.InputFile(), cancelled ? stored : chosen);
    QCOMPARE(window.InputDir(), cancelled ? dir_->path() : folder);
    QCOMPARE(Child<QLineEdit>(window, "txtOutputDir")->text(),
             cancelled ? QStringLiteral("/before") : folder);
    QCOMPARE(window.windowTitle(), cancelled ? QStringLiteral("Nimbrell") : "Nimbrell - " + chosen);
    QCOMPARE(counter->text(), cancelled ? QStringLiteral(" 8") : QStringLiteral("0"));
    QCOMPARE(list->count(), 1);
  }

  void outputFolderChooser_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("chosen");  // empty: the user cancels; DIR: the temporary directory
    QTest::addColumn<QString>("folder");
    QTest::newRow("button") << "cmdOutputDir"
                            << "/srv/tables/Output.txt"
                            << "/srv/tables";
    QTest::newRow("menu") << "mnuFileOutput"
                          << "/srv/tables/Output.txt"
                          << "/srv/tables";
    QTest::newRow("another name typed") << "cmdOutputDir"
                                        << "DIR/mine.csv"
                                        << "DIR";
    QTest::newRow("cancel") << "cmdOutputDir"
                            << ""
                            << "/before";
  }
  void outputFolderChooser() {
    QFETCH(QString, trigger);
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    chosen.replace("DIR", dir_->path());
    folder.replace("DIR", dir_->path());
    WriteStore({"InputFile=/in/page.htm", "OutputDir=/before"});
    FakeServices services;
    if (!chosen.isEmpty()) services.chosenFile = chosen;
    frmNimbrell window(&services);

    Trigger(window, trigger);

    QCOMPARE(services.saveDialogs.size(), 1);
    const FileDialogRequest& request = services.saveDialogs[0];
    QCOMPARE(request.title, QStringLiteral("Open Directory"));
    QCOMPARE(request.directory, QStringLiteral("/before"));
    QCOMPARE(request.fileName, QStringLiteral("Output.txt"));
    QCOMPARE(request.filters, kTextFilters);
    QVERIFY(services.openDialogs.isEmpty());
    QCOMPARE(Child<QLineEdit>(window, "txtOutputDir")->text(), folder);
    QCOMPARE(window.InputFile(), QStringLiteral("/in/page.htm"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Nimbrell"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
  }

  // The desktop's own dialogs, set up as the window asks: title, folder,
  // proposed name, filters, and the save dialog asking nothing and
  // creating nothing.
  void realFileDialogs_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("name");  // what the user picks in the folder
    QTest::addColumn<bool>("accept");
    QTest::newRow("open, a page") << false << "page.html" << true;
    QTest::newRow("open, cancel") << false << "page.html" << false;
    QTest::newRow("save, proposed name") << true << "Output.txt" << true;
    QTest::newRow("save, existing name") << true << "page.html" << true;
    QTest::newRow("save, cancel") << true << "Output.txt" << false;
  }
  void realFileDialogs() {
    QFETCH(bool, save);
    QFETCH(QString, name);
    QFETCH(bool, accept);
    const QString page = dir_->filePath("page.html");
    QVERIFY(QFile::copy(DataFile("two_tables.html"), page));
    const QByteArray pageBefore = FileContent(page);
    const FileDialogRequest request{"Open Directory", dir_->path(),
                                    save ? "Output.txt" : "page.html",
                                    save ? kTextFilters : kHtmlFilters};
    QString title, directory, proposed, filter;
    QStringList filters;
    bool existingOnly = false;
    bool asksOverwrite = true;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          if (!dialog) qFatal("no file dialog is up");
          title = dialog->windowTitle();
          directory = dialog->directory().absolutePath();
          proposed = dialog->selectedFiles().value(0);
          filters = dialog->nameFilters();
          filter = dialog->selectedNameFilter();
          existingOnly = dialog->fileMode() == QFileDialog::ExistingFile;
          asksOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
          if (!accept) {
            dialog->reject();
            return;
          }
          dialog->selectFile(name);
          QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        },
        Qt::QueuedConnection);

    QtDesktopServices services;
    const std::optional<QString> chosen = save ? services.ChooseFileToSave(nullptr, request)
                                               : services.ChooseFileToOpen(nullptr, request);

    QCOMPARE(title, QStringLiteral("Open Directory"));
    QCOMPARE(directory, dir_->path());
    QCOMPARE(proposed, dir_->filePath(save ? "Output.txt" : "page.html"));
    QCOMPARE(filters, request.filters);
    QCOMPARE(filter, request.filters[0]);
    QCOMPARE(existingOnly, !save);
    QVERIFY(!asksOverwrite);
    QCOMPARE(chosen.value_or("(cancelled)"),
             accept ? dir_->filePath(name) : QStringLiteral("(cancelled)"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"page.html"});
    QCOMPARE(FileContent(page), pageBefore);
  }

  // A double-click opens the entry's file in the directory the text box
  // holds at that moment. The page gives a table without rows (an entry
  // without " = ") and one whose caption holds "=".
  void openResult_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("outputDir");  // OUT: where the run wrote
    QTest::addColumn<QString>("opened");
    QTest::newRow("refreshed entry, caption with =") << "open_result.html" << 1 << "OUT"
                                                     << "OUT/open_result02.txt";
    QTest::newRow("entry without =") << "open_result.html" << 0 << "OUT"
                                     << "OUT/open_result01.txt";
    QTest::newRow("directory ending in /") << "open_result.html" << 1 << "OUT/"
                                           << "OUT/open_result02.txt";
    QTest::newRow("file name holding =") << "a=b.html" << 1 << "OUT"
                                         << "OUT/a=b02.txt";
    QTest::newRow("file name holding = and blanks") << "x = y.html" << 1 << "OUT"
                                                    << "OUT/x = y02.txt";
    QTest::newRow("edited output directory") << "open_result.html" << 1 << "/elsewhere"
                                             << "/elsewhere/open_result02.txt";
  }
  void openResult() {
    QFETCH(QString, page);
    QFETCH(int, entry);
    QFETCH(QString, outputDir);
    QFETCH(QString, opened);
    const QString out = dir_->filePath("out");
    QVERIFY(QDir().mkpath(out));
    outputDir.replace("OUT", out);
    opened.replace("OUT", out);
    const QString input = dir_->filePath(page);
    QVERIFY(QFile::copy(DataFile("open_result.html"), input));
    FakeServices services;
    frmNimbrell window(&services);
    window.SetInputFile(input);
    auto* text = Child<QLineEdit>(window, "txtOutputDir");
    text->setText(out);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Start();
    auto* list = Child<QListWidget>(window, "lisTables");
    QCOMPARE(list->count(), 2);
    // The cases this table is about.
    const QString base = QFileInfo(page).completeBaseName();
    QCOMPARE(list->item(0)->text(), "     0     0 - " + base + "01.txt");
    QCOMPARE(list->item(1)->text(), "     1     2 - " + base + "02.txt = Total = sum");
    QVERIFY(QFileInfo::exists(opened) || !opened.startsWith(out));
    text->setText(outputDir);

    DoubleClick(*list, list->visualItemRect(list->item(entry)).center());

    QCOMPARE(services.opened, QStringList{opened});
    QCOMPARE(services.messages, QStringList());
  }

  // A double-click that hits no entry opens nothing, even with an entry
  // selected.
  void doubleClickBesideTheEntries_data() {
    QTest::addColumn<bool>("withEntries");
    QTest::newRow("no entries") << false;
    QTest::newRow("an entry selected") << true;
  }
  void doubleClickBesideTheEntries() {
    QFETCH(bool, withEntries);
    FakeServices services;
    frmNimbrell window(&services);
    auto* list = Child<QListWidget>(window, "lisTables");
    if (withEntries) {
      auto* item = new QListWidgetItem(QStringLiteral("     1     1 - page01.txt = A"));
      item->setData(kOutputFileRole, QStringLiteral("page01.txt"));
      list->addItem(item);
      list->setCurrentItem(item);
      QVERIFY(item->isSelected());
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    DoubleClick(*list, QPoint(list->viewport()->width() / 2, list->viewport()->height() - 3));

    QCOMPARE(services.opened, QStringList());
  }

  void helpPage_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("How to use") << false;
    QTest::newRow("F1") << true;
  }
  void helpPage() {
    QFETCH(bool, byKey);
    FakeServices services;
    frmNimbrell window(&services);
    if (byKey) {
      window.show();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      auto* text = Child<QLineEdit>(window, "txtOutputDir");
      text->setFocus();
      QTest::keyClick(text, Qt::Key_F1);
    } else {
      Child<QAction>(window, "mnuHelpHowToUse")->trigger();
    }
    QCOMPARE(services.opened, QStringList{window.HelpFile()});
    QCOMPARE(QFileInfo(window.HelpFile()).fileName(), QStringLiteral("NimbrellHelp.htm"));
    QCOMPARE(services.messages, QStringList());
  }

  void aboutBox() {
    FakeServices services;
    frmNimbrell window(&services);
    Child<QAction>(window, "mnuHelpAbout")->trigger();
    QCOMPARE(services.messages,
             QStringList{"About Nimbrell|Nimbrell Ver 2.1  Build(49)\n"
                         "Nimbrell is a trademark of the Nimbrell team.  "
                         "Writes every table of a web page to a text file of its own.\n\n"});
  }

  // Exit saves the settings and closes the window; closing it again later
  // writes nothing more.
  void exitRunsTheClosingLogicOnce_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("menu") << false;
    QTest::newRow("Ctrl+X") << true;
  }
  void exitRunsTheClosingLogicOnce() {
    QFETCH(bool, byKey);
    FakeServices services;
    frmNimbrell window(&services);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Child<QLineEdit>(window, "txtOutputDir")->setText(QStringLiteral("/at/exit"));
    if (byKey) {
      QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
    } else {
      Child<QAction>(window, "mnuFileExit")->trigger();
    }
    QVERIFY(!window.isVisible());
    QVERIFY(StoredLines().contains(QStringLiteral("OutputDir=/at/exit")));

    WriteStore({"OutputDir=/written/since"});
    Child<QLineEdit>(window, "txtOutputDir")->setText(QStringLiteral("/changed/later"));
    window.close();
    QCOMPARE(StoredLines(), QStringList{"OutputDir=/written/since"});
  }

 private:
  static QByteArray FileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }

  static void DoubleClick(QListWidget& list, QPoint where) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, where);
  }

  std::unique_ptr<QTemporaryDir> dir_;
};

const Area<CommandsTest> area("commands");

}  // namespace
}  // namespace nimbrell::test

#include "commands_test.moc"
