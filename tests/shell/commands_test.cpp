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
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <memory>

#include "fake_services.h"
#include "shell_test.h"
#include "window_run_view.h"

namespace nimbrell::test {
namespace {

// Drives the main window as a user would, by button, menu item, key, mouse or double-click, and
// compares what it asks of its services and what it then shows. Apart from realDialogs, the tests
// build a FakeServices first and a frmNimbrell on it second, so that the services outlive the
// window that points to them. Stored settings have to be written before the window is built,
// because it reads them by the time its constructor returns. The fake keeps lists of dialogs asked
// for, files opened and messages shown, and an empty list proves that nothing was asked. Table
// rows hold marks such as DIR, OUT and DATA, which the test bodies replace with real folders
// before use.
const QStringList kHtmlFilters{"HTML files (*.htm *.html)", "All files (*)"};

// What the window says, after a file's full path, of a result it does not
// open.
const QString kFileGone =
    "\n\nThis file no longer exists: it was moved or deleted after the run wrote it. Start "
    "the run again to write it anew.";
// Both texts begin with a blank line because the tests append them directly to the file's path.
// The helpLinks rows spell this sentence out again under another title, so a change of wording has
// to be made there too.
const QString kNoApplication =
    "\n\nNo application is set up on this desktop to open it. Open it by hand with a program "
    "of your choice.";

// Clicks the button or triggers the menu item of that name.
void Trigger(const frmNimbrell& window, const QString& name) {
  // findChild gives null when no button has the name, and only then is the name looked up as a
  // menu action, so one table column can hold either kind. click() and trigger() run the connected
  // slots before they return, which lets the callers compare results on the next line.
  if (auto* button = window.findChild<QPushButton*>(name)) {
    button->click();
  } else {
    Child<QAction>(window, qPrintable(name))->trigger();
  }
}

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// beforehand to fill its rows. Helpers therefore belong in the plain private section at the end,
// where they are not taken for tests.
class CommandsTest : public ShellTestWithFolder {
  Q_OBJECT

 private slots:
  void inputFileChooser_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("storedFileExists");
    QTest::addColumn<QString>("chosen");  // empty: the user cancels; DIR: the temporary directory
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("title");  // after choosing
    QTest::newRow("button") << "cmdOpenFile" << true << "DIR/pages/page.htm"
                            << "DIR/pages"
                            << "page.htm - Nimbrell";
    QTest::newRow("menu") << "mnuFileInput" << true << "DIR/pages/page.htm"
                          << "DIR/pages"
                          << "page.htm - Nimbrell";
    // This path lies outside the temporary directory, so the test never creates the file. The
    // window still takes over the path and its folder "/", but its title falls back to the bare
    // program name. The row relies on the machine having no /page.htm.
    QTest::newRow("file at the root, gone since") << "cmdOpenFile" << true << "/page.htm"
                                                  << "/"
                                                  << "Nimbrell";
    // With the stored page missing, the window starts with the plain title and the chooser gets no
    // proposed name, but it still opens in the stored InputDir.
    QTest::newRow("stored file gone") << "cmdOpenFile" << false << "DIR/p.html"
                                      << "DIR"
                                      << "p.html - Nimbrell";
    // After a cancel the title still names the stored page, which exists in this row.
    QTest::newRow("cancel") << "cmdOpenFile" << true << ""
                            << ""
                            << "old page.html - Nimbrell";
    QTest::newRow("cancel from the menu") << "mnuFileInput" << true << ""
                                          << ""
                                          << "old page.html - Nimbrell";
  }
  void inputFileChooser() {
    QFETCH(QString, trigger);
    QFETCH(bool, storedFileExists);
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    QFETCH(QString, title);
    chosen.replace("DIR", dir_->path());
    folder.replace("DIR", dir_->path());
    // Creates only pages that belong in the temporary directory. The empty choice of a cancel and
    // the page at the root both fail this check.
    if (chosen.startsWith(dir_->path())) {
      QVERIFY(QDir().mkpath(QFileInfo(chosen).path()));
      QVERIFY(QFile::copy(DataFile("two_tables.html"), chosen));
    }
    const QString stored = dir_->filePath("old page.html");
    // QFile::copy refuses to overwrite, so each row needs a temporary directory without the files
    // of the row before.
    if (storedFileExists) QVERIFY(QFile::copy(DataFile("two_tables.html"), stored));
    // The output folder differs from the page's folder on purpose: the comparison after the choice
    // can then tell a box that was changed from one left alone.
    WriteStore({"InputDir=" + dir_->path(), "InputFile=" + stored, "OutputDir=/before"});
    FakeServices services;
    // Without a chosenFile the fake answers as a user who cancels.
    if (!chosen.isEmpty()) services.chosenFile = chosen;
    frmNimbrell window(&services);
    QCOMPARE(window.windowTitle(), storedFileExists ? "old page.html - Nimbrell" : "Nimbrell");
    // Leaves traces of an earlier run, one list entry and a count of 8. Choosing a page has to set
    // the counter to 0 but keep the list, and a cancel has to keep both.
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
    QVERIFY(services.folderDialogs.isEmpty());

    const bool cancelled = chosen.isEmpty();
    QCOMPARE(window.InputFile(), cancelled ? stored : chosen);
    // A choice moves the input folder and the output box together to the page's folder:
    // DIR/pages/page.htm gives DIR/pages in both, and "/before" is lost.
    QCOMPARE(window.InputDir(), cancelled ? dir_->path() : folder);
    QCOMPARE(Child<QLineEdit>(window, "txtOutputDir")->text(),
             cancelled ? QStringLiteral("/before") : folder);
    QCOMPARE(window.windowTitle(), title);
    // The original tip, and the page's full path while there is a page.
    const QString tip = Child<QPushButton>(window, "cmdOpenFile")->toolTip();
    // The second line of the tip follows the same rule as the title: it is there only while the
    // page exists, so the row whose title is plain "Nimbrell" expects the first line alone.
    QCOMPARE(tip, title == "Nimbrell" ? "Browse to an HTML file"
                                      : "Browse to an HTML file\n" + window.InputFile());
    QCOMPARE(counter->text(), cancelled ? QStringLiteral(" 8") : QStringLiteral("0"));
    QCOMPARE(list->count(), 1);
  }

  // The folder chooser opens in the folder the box means (a leading "~"
  // expanded, a relative folder taken from the page's folder), or in its
  // nearest existing parent; the chosen folder goes into the box.
  void outputFolderChooser_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("typed");   // the box's text; DIR: the temporary directory
    QTest::addColumn<QString>("start");   // where the chooser opens; HOME: the home directory
    QTest::addColumn<QString>("chosen");  // empty: the user cancels
    QTest::newRow("button") << "cmdOutputDir"
                            << "DIR/out"
                            << "DIR/out"
                            << "/srv/tables";
    QTest::newRow("menu") << "mnuFileOutput"
                          << "DIR/out"
                          << "DIR/out"
                          << "/srv/tables";
    // Neither "new" nor "newer" exists, so the search climbs two levels, from DIR/out/new/newer to
    // DIR/out.
    QTest::newRow("missing folders") << "cmdOutputDir"
                                     << "DIR/out/new/newer/"
                                     << "DIR/out"
                                     << "/srv/tables";
    QTest::newRow("home") << "cmdOutputDir"
                          << "~"
                          << "HOME"
                          << "/srv/tables";
    // Holds only while the home directory has no folder "tables"; otherwise the chooser would open
    // there instead.
    QTest::newRow("missing folder in the home") << "cmdOutputDir"
                                                << "~/tables/new"
                                                << "HOME"
                                                << "/srv/tables";
    // Both DIR/out and DIR/pages/out exist, so this row fails if a relative folder is taken from
    // anywhere but the page's folder.
    QTest::newRow("relative to the page") << "cmdOutputDir"
                                          << "out"
                                          << "DIR/pages/out"
                                          << "/srv/tables";
    // The path is tidied before the search: ./new/../newer below DIR/pages becomes
    // DIR/pages/newer, which is missing, and its parent DIR/pages is used.
    QTest::newRow("relative, missing") << "cmdOutputDir"
                                       << "./new/../newer"
                                       << "DIR/pages"
                                       << "/srv/tables";
    // An empty box means the page's own folder, not the program's working directory.
    QTest::newRow("empty box") << "cmdOutputDir"
                               << ""
                               << "DIR/pages"
                               << "/srv/tables";
    // The climb ends at the root, which is there on every Unix desktop, so the chooser has a
    // folder to open in even when no part of the typed path exists.
    QTest::newRow("nothing exists") << "cmdOutputDir"
                                    << "/no such folder/below"
                                    << "/"
                                    << "/srv/tables";
    QTest::newRow("cancel") << "cmdOutputDir"
                            << "DIR/out"
                            << "DIR/out"
                            << "";
  }
  void outputFolderChooser() {
    QFETCH(QString, trigger);
    QFETCH(QString, typed);
    QFETCH(QString, start);
    QFETCH(QString, chosen);
    typed.replace("DIR", dir_->path());
    start.replace("DIR", dir_->path()).replace("HOME", QDir::homePath());
    QVERIFY(QDir(dir_->path()).mkpath("out"));
    QVERIFY(QDir(dir_->path()).mkpath("pages/out"));
    // The page itself is never created. Its path alone is enough to settle what a relative output
    // folder means.
    const QString page = dir_->filePath("pages/page.htm");
    WriteStore({"InputFile=" + page, "OutputDir=" + typed});
    FakeServices services;
    if (!chosen.isEmpty()) services.chosenFile = chosen;
    frmNimbrell window(&services);

    Trigger(window, trigger);

    // The fake records a folder request as one string, the title and the starting folder joined by
    // "|".
    QCOMPARE(services.folderDialogs, QStringList{"Open Directory|" + start});
    QVERIFY(services.openDialogs.isEmpty());
    // After a cancel the box keeps the text exactly as typed, for instance "~/tables/new", and not
    // the folder the chooser opened in.
    QCOMPARE(Child<QLineEdit>(window, "txtOutputDir")->text(), chosen.isEmpty() ? typed : chosen);
    QCOMPARE(window.InputFile(), page);
  }

  // The desktop's own dialogs, set up as the window asks: the page chooser
  // with its title, folder, proposed name and filters; the folder chooser
  // with its title and folder, showing folders only.
  void realDialogs_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("name");  // what the user picks in the folder
    QTest::addColumn<bool>("accept");
    QTest::newRow("open, a page") << false << "page.html" << true;
    QTest::newRow("open, cancel") << false << "page.html" << false;
    QTest::newRow("folder, a folder") << true << "sub" << true;
    QTest::newRow("folder, cancel") << true << "sub" << false;
  }
  // A modal dialog blocks its caller, so the part that inspects and answers it is queued first and
  // runs from the dialog's own event loop. It copies the set-up into local variables, and these
  // are compared once the call has returned, because a failed QCOMPARE inside the lambda would
  // leave only the lambda.
  void realDialogs() {
    QFETCH(bool, folder);
    QFETCH(QString, name);
    QFETCH(bool, accept);
    const QString page = dir_->filePath("page.html");
    QVERIFY(QFile::copy(DataFile("two_tables.html"), page));
    QVERIFY(QDir(dir_->path()).mkdir("sub"));
    const FileDialogRequest request{"Open Directory", dir_->path(), "page.html", kHtmlFilters};
    QString title, directory, proposed, filter;
    QStringList filters;
    // Starts at a mode that neither chooser is expected to use, so a value that was never read
    // from a dialog cannot pass.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    bool dirsOnly = false;
    // The queued connection is essential: a direct call would look for the dialog before the
    // chooser below has opened it.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          // Ends the whole program, since there is no dialog to read from or to close. A failed
          // QVERIFY would return from the lambda alone, and the chooser could go on waiting for an
          // answer.
          if (!dialog) qFatal("no file dialog is up");
          title = dialog->windowTitle();
          directory = dialog->directory().absolutePath();
          // value(0) gives an empty string when nothing is selected, where indexing an empty list
          // would be an error.
          proposed = dialog->selectedFiles().value(0);
          filters = dialog->nameFilters();
          filter = dialog->selectedNameFilter();
          mode = dialog->fileMode();
          dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
          if (!accept) {
            dialog->reject();
            return;
          }
          dialog->selectFile(name);
          // QFileDialog makes accept() protected, so it is called by name through the meta-object.
          // The direct connection completes it before the lambda returns.
          QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        },
        Qt::QueuedConnection);

    QtDesktopServices services;
    const std::optional<QString> chosen =
        folder ? services.ChooseFolder(nullptr, "Open Directory", dir_->path())
               : services.ChooseFileToOpen(nullptr, request);

    QCOMPARE(title, QStringLiteral("Open Directory"));
    QCOMPARE(directory, dir_->path());
    QCOMPARE(mode, folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
    QCOMPARE(dirsOnly, folder);
    if (!folder) {
      // The request proposes the bare name "page.html", but selectedFiles() reports full paths, so
      // the comparison is with the page's path in the temporary directory.
      QCOMPARE(proposed, page);
      QCOMPARE(filters, request.filters);
      QCOMPARE(filter, request.filters[0]);
    }
    // A cancelled chooser has to return no value at all. The text in brackets makes that case
    // comparable and cannot be mistaken for a full path.
    QCOMPARE(chosen.value_or("(cancelled)"),
             accept ? dir_->filePath(name) : QStringLiteral("(cancelled)"));
    // Choosing may not create or remove files. The folder "sub" is not listed because the filter
    // takes files only.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"page.html"});
  }

  // A double-click opens the entry's file in the folder the run wrote it
  // to, however the text box named that folder. The page gives a table
  // without rows (an entry without " = ") and one whose caption holds "=".
  void openResult_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("outputDir");  // OUT: where the run wrote
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("openerFound");
    QTest::newRow("refreshed entry, caption with =") << "open_result.html" << 1 << "OUT"
                                                     << "OUT/open_result02.txt" << true;
    QTest::newRow("entry without =") << "open_result.html" << 0 << "OUT"
                                     << "OUT/open_result01.txt" << true;
    QTest::newRow("directory ending in /") << "open_result.html" << 1 << "OUT/"
                                           << "OUT/open_result02.txt" << true;
    // The page lies directly in the temporary directory, so "out" means the same folder that OUT
    // names in full.
    QTest::newRow("folder relative to the page") << "open_result.html" << 1 << "out"
                                                 << "OUT/open_result02.txt" << true;
    QTest::newRow("no application to open it") << "open_result.html" << 1 << "OUT"
                                               << "OUT/open_result02.txt" << false;
    QTest::newRow("file name holding =") << "a=b.html" << 1 << "OUT"
                                         << "OUT/a=b02.txt" << true;
    // The entry reads "     1     2 - x = y02.txt = Total = sum". Cutting the file name off at the
    // first " = " would give "x", so the name cannot be worked out from the text of the entry in
    // that way.
    QTest::newRow("file name holding = and blanks") << "x = y.html" << 1 << "OUT"
                                                    << "OUT/x = y02.txt" << true;
  }
  void openResult() {
    QFETCH(QString, page);
    QFETCH(int, entry);
    QFETCH(QString, outputDir);
    QFETCH(QString, opened);
    QFETCH(bool, openerFound);
    const QString out = dir_->filePath("out");
    QVERIFY(QDir().mkpath(out));
    outputDir.replace("OUT", out);
    opened.replace("OUT", out);
    const QString input = dir_->filePath(page);
    QVERIFY(QFile::copy(DataFile("open_result.html"), input));
    FakeServices services;
    services.openerFound = openerFound;
    frmNimbrell window(&services);
    window.SetInputFile(input);
    Child<QLineEdit>(window, "txtOutputDir")->setText(outputDir);
    window.show();
    // The list must be laid out on screen before visualItemRect gives a place that a click can
    // hit.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The entries are compared right after this call, so the run has to be finished when Start
    // returns.
    window.Start();
    auto* list = Child<QListWidget>(window, "lisTables");
    QCOMPARE(list->count(), 2);
    // The cases this table is about.
    const QString base = QFileInfo(page).completeBaseName();
    QCOMPARE(list->item(0)->text(), "     0     0 - " + base + "01.txt");
    QCOMPARE(list->item(1)->text(), "     1     2 - " + base + "02.txt = Total = sum");
    // Shows that the run wrote the expected file; without it the double-click would lead to the
    // message about a missing file instead.
    QVERIFY(QFileInfo::exists(opened));

    DoubleClick(*list, list->visualItemRect(list->item(entry)).center());

    QCOMPARE(services.opened, QStringList{opened});
    // Without an application the user learns where the file is.
    QCOMPARE(services.messages,
             openerFound ? QStringList() : QStringList{"Nimbrell|" + opened + kNoApplication});
  }

  // What comes between the run and the double-click: the run's file
  // deleted, the output box edited to a folder that holds a file of the
  // same name the run never wrote, or no application on the desktop for
  // the file. The file opened is the one the run wrote, and a message names
  // it by its full path whenever it is not opened.
  void openResultAfterTheRun_data() {
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("boxEdited");
    QTest::addColumn<bool>("openerFound");
    QTest::addColumn<bool>("handedOver");  // the run's file given to the desktop
    QTest::addColumn<QString>("message");  // after the file's full path; empty: none
    QTest::newRow("file deleted after the run") << true << false << true << false << kFileGone;
    QTest::newRow("file deleted, box edited") << true << true << true << false << kFileGone;
    // The file is handed to the desktop even though nothing there can open it. The message follows
    // from that failure, unlike a deleted file, which is never handed over.
    QTest::newRow("no application opens it") << false << false << false << true << kNoApplication;
    QTest::newRow("no application, box edited")
        << false << true << false << true << kNoApplication;
    QTest::newRow("output box edited after the run") << false << true << true << true << "";
  }
  void openResultAfterTheRun() {
    QFETCH(bool, deleted);
    QFETCH(bool, boxEdited);
    QFETCH(bool, openerFound);
    QFETCH(bool, handedOver);
    QFETCH(QString, message);
    const QString out = dir_->filePath("out");
    const QString other = dir_->filePath("other");
    QVERIFY(QDir().mkpath(out));
    QVERIFY(QDir().mkpath(other));
    const QString input = dir_->filePath("open_result.html");
    QVERIFY(QFile::copy(DataFile("open_result.html"), input));
    // Puts a file of the result's name into the other folder. Its content does not matter; it is
    // there so that a window which looked in the edited box's folder would find something to open
    // and fail the test.
    QVERIFY(QFile::copy(input, other + "/open_result02.txt"));
    FakeServices services;
    services.openerFound = openerFound;
    frmNimbrell window(&services);
    window.SetInputFile(input);
    auto* text = Child<QLineEdit>(window, "txtOutputDir");
    text->setText(out);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Start();
    auto* list = Child<QListWidget>(window, "lisTables");
    QCOMPARE(list->count(), 2);
    const QString written = out + "/open_result02.txt";
    QVERIFY(QFileInfo::exists(written));
    if (deleted) QVERIFY(QFile::remove(written));
    if (boxEdited) text->setText(other);

    DoubleClick(*list, list->visualItemRect(list->item(1)).center());

    QCOMPARE(services.opened, handedOver ? QStringList{written} : QStringList());
    QCOMPARE(services.messages,
             message.isEmpty() ? QStringList() : QStringList{"Nimbrell|" + written + message});
  }

  // A workbook run names the page's one workbook in every entry: a
  // double-click on any of them opens that workbook, whatever its
  // extension.
  void openWorkbookEntries() {
    FakeServices services;
    frmNimbrell window(&services);
    const QString out = dir_->filePath("out");
    // The workbook the run wrote.
    const QString workbook = out + QStringLiteral("/prices.xlsx");
    QVERIFY(QDir().mkpath(out));
    // An empty file is enough: the window only has to find it, as an entry whose file is gone
    // brings up a message and opens nothing.
    QFile written(workbook);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.close();
    window.SetInputFile(dir_->filePath("prices.html"));
    Child<QLineEdit>(window, "txtOutputDir")->setText(out);
    auto* list = Child<QListWidget>(window, "lisTables");
    // Feeds the window's list through the run view directly, without a real run, so the test
    // decides which file name each entry carries.
    WindowRunView view(
        {&window,
         &services,
         Child<QLabel>(window, "lblRowNum"),
         list,
         {Child<QRadioButton>(window, "optTab"), Child<QRadioButton>(window, "optComma"),
          Child<QRadioButton>(window, "optCommaAllQuote"),
          Child<QRadioButton>(window, "optCommaAlphaQuote")}});
    // The run's folder has to be given before its results, because a result carries only a bare
    // file name such as "prices.xlsx".
    view.BeginRun(out);
    view.AddResult({.rows = 2,
                    .columns = 2,
                    .file = "prices.xlsx",
                    .caption = std::make_shared<const std::string>("Fruit")});
    view.AddResult({.rows = 1,
                    .columns = 3,
                    .file = "prices.xlsx",
                    .caption = std::make_shared<const std::string>("Inner")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Takes the second entry first, so an answer that depended on the order of the entries or on
    // the first one alone would show.
    for (int entry : {1, 0}) DoubleClick(*list, list->visualItemRect(list->item(entry)).center());

    QCOMPARE(services.opened, QStringList({workbook, workbook}));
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
      // Gives the entry a file name as a real result has, so that a window acting on the selected
      // entry, and not on the one under the mouse, would have something to act on.
      item->setData(kOutputFileRole, QStringLiteral("page01.txt"));
      list->addItem(item);
      list->setCurrentItem(item);
      QVERIFY(item->isSelected());
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Three pixels above the lower edge, halfway across. A single entry at the top of the list
    // does not reach that far down.
    DoubleClick(*list, QPoint(list->viewport()->width() / 2, list->viewport()->height() - 3));

    QCOMPARE(services.opened, QStringList());
  }

  // F1 and "How to use" show the help page in the program's own window;
  // the desktop is not asked.
  void helpPage_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("How to use") << false;
    QTest::newRow("F1") << true;
  }
  void helpPage() {
    QFETCH(bool, byKey);
    FakeServices services;
    services.openerFound = false;
    frmNimbrell window(&services);
    window.SetHelpFile(DataFile("help.html"));
    if (byKey) {
      window.show();
      // Waits for an active window, not merely an exposed one, because keyboard focus and
      // shortcuts depend on it.
      QVERIFY(QTest::qWaitForWindowActive(&window));
      auto* text = Child<QLineEdit>(window, "txtOutputDir");
      // F1 is pressed while the text box has the focus, the place where a user is likely to be
      // typing.
      text->setFocus();
      QTest::keyClick(text, Qt::Key_F1);
    } else {
      Child<QAction>(window, "mnuHelpHowToUse")->trigger();
    }
    const auto* help = Child<QWidget>(window, "frmNimbrellHelp");
    // The help is found below the main window in the object tree, yet it has to be a top-level
    // window of its own, which isWindow() checks.
    QVERIFY(help->isVisible() && help->isWindow());
    QCOMPARE(help->windowTitle(), QStringLiteral("Nimbrell Help"));
    const auto* browser = Child<QTextBrowser>(window, "txtHelp");
    QCOMPARE(browser->source(), QUrl::fromLocalFile(DataFile("help.html")));
    QCOMPARE(browser->documentTitle(), QStringLiteral("Help under test"));
    QCOMPARE(services.opened + services.messages, QStringList());
  }

  // Esc closes the help window, as it closes a dialog; the main window stays.
  void escapeClosesTheHelp() {
    FakeServices services;
    frmNimbrell window(&services);
    window.SetHelpFile(DataFile("help.html"));
    window.show();
    Child<QAction>(window, "mnuHelpHowToUse")->trigger();
    auto* help = Child<QWidget>(window, "frmNimbrellHelp");
    QVERIFY(QTest::qWaitForWindowActive(help));

    // The key goes to the page display, not to the help window itself, so Esc has to work from the
    // widget the user reads in.
    QTest::keyClick(Child<QWidget>(window, "txtHelp"), Qt::Key_Escape);

    QVERIFY(!help->isVisible());
    QVERIFY(window.isVisible());
  }

  // A click on a link of the help page: places and pages beside it open in
  // the help window, anything else goes to the desktop, and a message says
  // when the desktop has nothing to open it with.
  void helpLinks_data() {
    QTest::addColumn<QString>("link");  // the link's text
    QTest::addColumn<bool>("openerFound");
    QTest::addColumn<QString>("source");  // the help window's page after the click
    QTest::addColumn<bool>("scrolled");
    QTest::addColumn<QString>("opened");  // handed to the desktop; DATA: the data folder
    QTest::addColumn<QString>("message");
    QTest::newRow("place in the page") << "Go far down" << true << "help.html#far" << true << ""
                                       << "";
    // A link may name both another page and a place in it; the help window then has to load the
    // page and also scroll down to the place.
    QTest::newRow("place in another page")
        << "Second page" << true << "help_second.html#end" << true << ""
        << "";
    QTest::newRow("page beside it")
        << "A page beside it" << true << "two_tables.html" << false << ""
        << "";
    QTest::newRow("web page") << "Web page" << true << "help.html" << false
                              << "https://example.org/tables"
                              << "";
    QTest::newRow("web page, no opener")
        << "Web page" << false << "help.html" << false << "https://example.org/tables"
        << "Nimbrell Help|https://example.org/tables\n\nNo application is set up on this "
           "desktop to open it. Open it by hand with a program of your choice.";
    QTest::newRow("other file, no opener")
        << "Notes file" << false << "help.html" << false << "DATA/notes.txt"
        << "Nimbrell Help|DATA/notes.txt\n\nNo application is set up on this desktop to open "
           "it. Open it by hand with a program of your choice.";
  }
  void helpLinks() {
    QFETCH(QString, link);
    QFETCH(bool, openerFound);
    QFETCH(QString, source);
    QFETCH(bool, scrolled);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    const QString data = QFileInfo(DataFile("help.html")).path();
    opened.replace("DATA", data);
    message.replace("DATA", data);
    FakeServices services;
    services.openerFound = openerFound;
    frmNimbrell window(&services);
    window.SetHelpFile(DataFile("help.html"));
    Child<QAction>(window, "mnuHelpHowToUse")->trigger();
    auto* help = Child<QWidget>(window, "frmNimbrellHelp");
    QVERIFY(QTest::qWaitForWindowExposed(help));
    auto* browser = Child<QTextBrowser>(window, "txtHelp");
    // find() gives a null cursor when the text is missing, so a help page that lost the link fails
    // here and not with a click at a meaningless place.
    const QTextCursor found = browser->document()->find(link);
    QVERIFY(!found.isNull());
    QTextCursor inside(browser->document());
    // Cursor positions lie between characters. One step past the start puts the point inside the
    // link's text, clear of its left edge.
    inside.setPosition(found.selectionStart() + 1);
    // cursorRect counts in viewport coordinates, which is why the click goes to the viewport. The
    // link must be visible without scrolling.
    const QPoint where = browser->cursorRect(inside).center();

    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, where);

    // Splits the expected page at "#": "help_second.html#end" gives the file help_second.html in
    // the data folder and the fragment "end".
    QUrl expected = QUrl::fromLocalFile(data + '/' + source.section('#', 0, 0));
    // A URL with an empty fragment is not equal to one without, so the fragment is set only where
    // the row names one.
    if (source.contains('#')) expected.setFragment(source.section('#', 1));
    QCOMPARE(browser->source(), expected);
    // Only whether the page moved is compared, since how far depends on the fonts and the size of
    // the window.
    QCOMPARE(browser->verticalScrollBar()->value() > 0, scrolled);
    QCOMPARE(services.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
    QCOMPARE(services.messages, message.isEmpty() ? QStringList() : QStringList{message});
  }

  // The named page is never created in the temporary directory. The user gets a message with its
  // full path, and no empty help window is left behind.
  void helpPageMissing() {
    FakeServices services;
    frmNimbrell window(&services);
    window.SetHelpFile(dir_->filePath("NimbrellHelp.htm"));
    Child<QAction>(window, "mnuHelpHowToUse")->trigger();
    QCOMPARE(services.messages,
             QStringList{"Nimbrell|The help page " + dir_->filePath("NimbrellHelp.htm") +
                         " is missing: the installation is not complete."});
    // Uses findChild directly because here the expected answer is null.
    QVERIFY(!window.findChild<QWidget*>("frmNimbrellHelp"));
  }

  // Title and text are compared as one string joined by "|", so double blanks and the line ends at
  // the close count as well.
  void aboutBox() {
    FakeServices services;
    frmNimbrell window(&services);
    Child<QAction>(window, "mnuHelpAbout")->trigger();
    QCOMPARE(services.messages,
             QStringList{"About Nimbrell|Nimbrell Ver 2.1  Build(49)\n"
                         "Nimbrell is a trademark of the Nimbrell team.  "
                         "Writes every table of a web page to a text file of its own.\n"
                         "It writes Classic text, Grid CSV/TSV or an Excel workbook, as the "
                         "Options menu chooses.\n\n"});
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
      // Sent to the window and not to the text box, where Ctrl+X is the usual key for cutting
      // text.
      QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
    } else {
      Child<QAction>(window, "mnuFileExit")->trigger();
    }
    QVERIFY(!window.isVisible());
    QVERIFY(StoredLines().contains(QStringLiteral("OutputDir=/at/exit")));

    // Replaces the store after the exit and then changes the box. A second save on close() would
    // write /changed/later over this line, so finding it untouched proves that the closing logic
    // did not run again.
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

  // The single click comes first, as with a real mouse, so the list has handled a click on that
  // spot before the double-click arrives. The point is in viewport coordinates, the ones
  // visualItemRect uses, and both events go to the viewport, where a scrolling list receives its
  // mouse input.
  static void DoubleClick(QListWidget& list, QPoint where) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, where);
  }
};

// Constructed at program start without being called from anywhere here; it ties the class to the
// area name "commands".
const Area<CommandsTest> area("commands");

}  // namespace
}  // namespace nimbrell::test

#include "commands_test.moc"
