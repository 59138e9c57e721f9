// The window's controls and menu as the user meets them: texts, places,
// focus order, fonts, the option group and the keys.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "shell_test.h"
#include "window_layout.h"

namespace nimbrell::test {
namespace {

QString TextOf(const QWidget* widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
  return {};
}

class ControlsTest : public ShellTest {
  Q_OBJECT

 private slots:
  // Sizes that the resize rule stretches are left out (-1).
  void controls_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QRect>("twips");
    auto row = [](const char* name, const char* kind, const char* container, const char* text,
                  const char* toolTip, QRect twips) {
      QTest::newRow(name) << kind << container << text << toolTip << twips;
    };
    row("cmdOpenFile", "QPushButton", "", "&Read Web File", "Browse to an HTML file",
        {120, 0, 1335, 495});
    row("cmdOutputDir", "QPushButton", "", "Output Directory", "Browse to an output directory",
        {120, 600, 1335, 495});
    row("txtOutputDir", "QLineEdit", "", "", "Edit the output directory", {1560, 720, -1, 315});
    row("cmdStart", "QPushButton", "", "Start", "", {1560, 0, 1095, 495});
    row("lblRowNum", "QLabel", "", "0", "", {1560, 480, 1095, 255});
    row("fraSeperator", "QGroupBox", "", "no quote   no quote    all quotes     alpha quote", "",
        {2760, 0, 3735, 735});
    row("optTab", "QRadioButton", "fraSeperator", "Tab", "Separate items with a tab (best option)",
        {120, 240, 615, 210});
    row("optComma", "QRadioButton", "fraSeperator", "2 , A", "Separate items with a comma",
        {840, 240, 735, 210});
    row("optCommaAllQuote", "QRadioButton", "fraSeperator", "\"2\",\"A\"",
        "Seperate items with a comma and put quotes around all items", {1680, 240, 855, 210});
    row("optCommaAlphaQuote", "QRadioButton", "fraSeperator", "2 , \"A\"",
        "Seperate items with a comma and put quotes around alpha items", {2640, 240, 855, 210});
    row("lblSeperator", "QLabel", "fraSeperator",
        " Tab------     -------------------  Comma --------------------",
        "Choose how to seperate items", {120, 480, 3375, 255});
    row("lblTables", "QLabel", "", "  Rows  Cols - Output file = Caption or A1 cell", "",
        {120, 1080, -1, 255});
    row("lisTables", "QListWidget", "", "", "Double-Click to launch Table File",
        {120, 1320, -1, -1});
  }
  void controls() {
    QFETCH(QString, kind);
    QFETCH(QString, container);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QRect, twips);
    const frmNimbrell window;
    const TwipsScale scale(window.logicalDpiX(), window.logicalDpiY());
    const QWidget* control = Child<QWidget>(window, QTest::currentDataTag());

    QCOMPARE(control->metaObject()->className(), kind);
    QCOMPARE(control->parentWidget() == window.centralWidget(), container.isEmpty());
    if (!container.isEmpty()) QCOMPARE(control->parentWidget()->objectName(), container);
    QCOMPARE(TextOf(control), text);
    QCOMPARE(control->toolTip(), toolTip);
    QCOMPARE(control->pos(), QPoint(scale.XToPixels(twips.x()), scale.YToPixels(twips.y())));
    if (twips.width() >= 0) QCOMPARE(control->width(), scale.XToPixels(twips.width()));
    if (twips.height() >= 0) QCOMPARE(control->height(), scale.YToPixels(twips.height()));
  }

  // Some controls overlap as designed: the heading covers the top of the
  // list and the foot of Output Directory, the counter the foot of Start.
  // A later sibling is drawn over an earlier one, so the order the controls
  // are made in is part of the layout. Nothing else shares their parents.
  void stackingOrder() {
    const frmNimbrell window;
    QCOMPARE(ChildNames(window.centralWidget()),
             QStringList({"cmdOpenFile", "cmdOutputDir", "txtOutputDir", "cmdStart", "lblRowNum",
                          "fraSeperator", "lisTables", "lblTables"}));
    QCOMPARE(ChildNames(Child<QGroupBox>(window, "fraSeperator")),
             QStringList(
                 {"optTab", "optComma", "optCommaAllQuote", "optCommaAlphaQuote", "lblSeperator"}));
  }

  // The row count grows leftwards from the counter's right edge.
  void rowCounterIsRightAligned() {
    QCOMPARE(Child<QLabel>(frmNimbrell(), "lblRowNum")->alignment(),
             Qt::AlignRight | Qt::AlignVCenter);
  }

  void menu_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");  // object name, caption, shortcut
    QTest::newRow("mnuFile") << "&File"
                             << QStringList{"mnuFileInput|&Input File|",
                                            "mnuFileUrl|Open &URL...|Ctrl+U",
                                            "mnuFileOutput|&OutputDir|", "mnuFileExitBar||",
                                            "mnuFileExit|E&xit|Ctrl+X"};
    QTest::newRow("mnuOptions") << "&Options"
                                << QStringList{"mnuOptionsClassicText|&Classic text|",
                                               "mnuOptionsGridOutput|&Grid CSV/TSV|",
                                               "mnuOptionsWorkbook|&Excel workbook|",
                                               "mnuOptionsKindsBar||",
                                               "mnuOptionsSkipLayoutTables|&Skip layout tables|",
                                               "mnuOptionsTablesBar||",
                                               "mnuOptionsChooseTables|Choose &Tables...|Ctrl+T"};
    QTest::newRow("mnuHelp") << "&Help"
                             << QStringList{"mnuHelpHowToUse|How to use|F1",
                                            "mnuHelpAbout|&About|"};
  }
  void menu() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    const frmNimbrell window;
    const auto* popup = Child<QMenu>(window, QTest::currentDataTag());
    QCOMPARE(popup->title(), menu);
    QVERIFY(window.menuBar()->actions().contains(popup->menuAction()));
    QStringList actual;
    for (const QAction* action : popup->actions()) {
      QVERIFY(action->isEnabled() && action->isVisible());
      // The options are switches; an item that opens a dialog ("...") is none.
      QCOMPARE(action->isCheckable(), action->objectName().startsWith("mnuOptions") &&
                                          !action->isSeparator() &&
                                          !action->text().endsWith("..."));
      QCOMPARE(action->isSeparator(), action->text().isEmpty());
      actual << action->objectName() + '|' + action->text() + '|' +
                    action->shortcut().toString(QKeySequence::PortableText);
    }
    QCOMPARE(actual, items);
  }

  void menuBarOrder() {
    const frmNimbrell window;
    QStringList titles;
    for (const QAction* action : window.menuBar()->actions()) titles << action->text();
    QCOMPARE(titles, QStringList({"&File", "&Options", "&Help"}));
  }

  // The output kinds are one exclusive group: choosing one, even the one
  // already chosen, leaves exactly it checked. Each gives the run its
  // reading and format, tags the title, and greys the separator styles
  // where they shape nothing; the menu shows what it does as it is
  // pointed at.
  void outputKinds_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("tipWords");
    QTest::addColumn<TableReading>("reading");
    QTest::addColumn<GridFormat>("format");
    QTest::addColumn<bool>("separators");  // whether the styles can be chosen
    QTest::addColumn<QString>("title");
    QTest::newRow("classic text") << "mnuOptionsClassicText" << QStringList{".txt"}
                                  << TableReading::Classic << GridFormat::Delimited << true
                                  << "Nimbrell";
    QTest::newRow("grid CSV/TSV") << "mnuOptionsGridOutput" << QStringList{"browser", ".csv"}
                                  << TableReading::Grid << GridFormat::Delimited << true
                                  << "Nimbrell [grid]";
    QTest::newRow("Excel workbook")
        << "mnuOptionsWorkbook" << QStringList{"browser", "workbook", ".xlsx"} << TableReading::Grid
        << GridFormat::Workbook << false << "Nimbrell [workbook]";
  }
  void outputKinds() {
    QFETCH(QString, item);
    QFETCH(QStringList, tipWords);
    QFETCH(TableReading, reading);
    QFETCH(GridFormat, format);
    QFETCH(bool, separators);
    QFETCH(QString, title);
    const char* kinds[] = {"mnuOptionsClassicText", "mnuOptionsGridOutput", "mnuOptionsWorkbook"};
    const frmNimbrell window;
    auto* chosen = Child<QAction>(window, qPrintable(item));
    for (const char* other : kinds) Child<QAction>(window, other)->trigger();
    chosen->trigger();
    chosen->trigger();

    for (const char* kind : kinds) {
      QCOMPARE(Child<QAction>(window, kind)->isChecked(), item == QLatin1String(kind));
    }
    const RunOptions options = window.ChosenRunOptions();
    QCOMPARE(options.reading, reading);
    QCOMPARE(options.gridFormat, format);
    QCOMPARE(window.windowTitle(), title);
    for (const char* name : {"optTab", "optComma", "optCommaAllQuote", "optCommaAlphaQuote"}) {
      QCOMPARE(Child<QRadioButton>(window, name)->isEnabled(), separators);
    }
    QVERIFY(Child<QAction>(window, "mnuOptionsSkipLayoutTables")->isEnabled());
    for (const QString& word : tipWords) {
      QVERIFY2(chosen->statusTip().contains(word), qPrintable(chosen->statusTip()));
    }
    QCOMPARE(chosen->toolTip(), chosen->statusTip());
    QVERIFY(Child<QMenu>(window, "mnuOptions")->toolTipsVisible());
  }

  // A new window writes the classic kind until another is chosen.
  void classicTextIsTheDefault() {
    const frmNimbrell window;
    QVERIFY(Child<QAction>(window, "mnuOptionsClassicText")->isChecked());
    QVERIFY(Child<QGroupBox>(window, "fraSeperator")->isEnabled());
  }

  void skipLayoutTablesItem() {
    const frmNimbrell window;
    const auto* item = Child<QAction>(window, "mnuOptionsSkipLayoutTables");
    QVERIFY(!item->isChecked());
    QVERIFY2(item->statusTip().contains("one row or one column"), qPrintable(item->statusTip()));
    QCOMPARE(item->toolTip(), item->statusTip());
  }

  void windowCaption() { QCOMPARE(frmNimbrell().windowTitle(), QStringLiteral("Nimbrell")); }

  void focusOrder() {
    const frmNimbrell window;
    QStringList order;
    const QWidget* first = Child<QWidget>(window, "cmdOpenFile");
    const QWidget* widget = first;
    do {
      if (widget->focusPolicy() & Qt::TabFocus) order << widget->objectName();
      widget = widget->nextInFocusChain();
    } while (widget != first);
    QCOMPARE(order,
             QStringList({"cmdOpenFile", "cmdOutputDir", "txtOutputDir", "cmdStart", "optTab",
                          "optComma", "optCommaAllQuote", "optCommaAlphaQuote", "lisTables"}));
  }

  // The heading lines up with the entries only in one fixed-pitch font.
  void headingAndListShareAFixedPitchFont() {
    const frmNimbrell window;
    const QFont list = Child<QListWidget>(window, "lisTables")->font();
    const QFont heading = Child<QLabel>(window, "lblTables")->font();
    QVERIFY(QFontInfo(list).fixedPitch());
    QCOMPARE(QFontInfo(heading).family(), QFontInfo(list).family());
    QCOMPARE(heading.pointSizeF(), 8.25);
    QCOMPARE(list.pointSizeF(), 8.25);
  }

  void startCaptionIsLargeAndBold() {
    const QFont font = Child<QPushButton>(frmNimbrell(), "cmdStart")->font();
    QCOMPARE(font.pointSizeF(), 11.25);
    QCOMPARE(font.weight(), QFont::Bold);
  }

  void headingHasTooltipColours() {
    const frmNimbrell window;
    const QLabel* heading = Child<QLabel>(window, "lblTables");
    QVERIFY(heading->autoFillBackground());
    QCOMPARE(heading->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::ToolTipBase));
    QCOMPARE(heading->palette().color(QPalette::WindowText),
             QApplication::palette().color(QPalette::ToolTipText));
  }

  // The option buttons as the store leaves them: the last "True" in key
  // order wins, and four "False" leave none on.
  void restoredOptions_data() {
    QTest::addColumn<QStringList>("stored");  // Tab, Comma, CommaAllQuote, CommaAlphaQuote
    QTest::addColumn<QString>("on");
    QTest::newRow("tab") << QStringList{"True", "False", "False", "False"} << "optTab";
    QTest::newRow("none") << QStringList{"False", "False", "False", "False"} << "";
    QTest::newRow("two, the later wins")
        << QStringList{"True", "True", "False", "False"} << "optComma";
    QTest::newRow("all four") << QStringList{"True", "True", "True", "True"}
                              << "optCommaAlphaQuote";
    QTest::newRow("last only") << QStringList{"False", "False", "False", "True"}
                               << "optCommaAlphaQuote";
  }
  void restoredOptions() {
    QFETCH(QStringList, stored);
    QFETCH(QString, on);
    WriteStore({"Tab=" + stored[0], "Comma=" + stored[1], "CommaAllQuote=" + stored[2],
                "CommaAlphaQuote=" + stored[3]});
    const frmNimbrell window;
    QCOMPARE(CheckedOptions(window), on.isEmpty() ? QStringList() : QStringList{on});
  }

  void oneClickAfterAllFalse_data() {
    QTest::addColumn<QString>("clicked");
    for (const char* name : {"optTab", "optComma", "optCommaAllQuote", "optCommaAlphaQuote"}) {
      QTest::newRow(name) << name;
    }
  }
  void oneClickAfterAllFalse() {
    QFETCH(QString, clicked);
    WriteStore({"Tab=False", "Comma=False", "CommaAllQuote=False", "CommaAlphaQuote=False"});
    frmNimbrell window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(CheckedOptions(window), QStringList());
    QTest::mouseClick(Child<QRadioButton>(window, qPrintable(clicked)), Qt::LeftButton);
    QCOMPARE(CheckedOptions(window), QStringList{clicked});
    window.Exit();
  }

  // Ctrl+X is Exit wherever the focus is; the text box must not cut.
  void ctrlXExits_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("text box") << "txtOutputDir";
    QTest::newRow("list") << "lisTables";
    QTest::newRow("button") << "cmdStart";
  }
  void ctrlXExits() {
    QFETCH(QString, focus);
    QGuiApplication::clipboard()->setText(QStringLiteral("clipboard before"));
    frmNimbrell window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* text = Child<QLineEdit>(window, "txtOutputDir");
    text->setText(QStringLiteral("/srv/tables"));
    text->selectAll();
    QWidget* focused = Child<QWidget>(window, qPrintable(focus));
    focused->setFocus();

    QTest::keyClick(focused, Qt::Key_X, Qt::ControlModifier);

    QVERIFY(!window.isVisible());
    QCOMPARE(text->text(), QStringLiteral("/srv/tables"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("clipboard before"));
    QVERIFY(StoredLines().contains(QStringLiteral("OutputDir=/srv/tables")));
  }

 private:
  static QStringList ChildNames(const QWidget* parent) {
    QStringList names;
    for (const QObject* child : parent->children()) {
      if (child->isWidgetType()) names << child->objectName();
    }
    return names;
  }

  static QStringList CheckedOptions(const frmNimbrell& window) {
    QStringList on;
    for (const QRadioButton* option : window.findChildren<QRadioButton*>()) {
      if (option->isChecked()) on << option->objectName();
    }
    return on;
  }
};

const Area<ControlsTest> area("controls");

}  // namespace
}  // namespace nimbrell::test

#include "controls_test.moc"
