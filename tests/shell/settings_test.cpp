// The settings store: what closing the window writes, what a new window
// reads back, and what a damaged store gives.

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <map>
#include <type_traits>
#include <variant>

#include "shell_test.h"
#include "window_layout.h"
#include "window_run_options.h"

namespace nimbrell::test {
namespace {

// A field of the settings, whatever the key's kind.
template <typename Visitor>
auto VisitField(const SettingKey& key, Settings& values, Visitor visitor) {
  // The key's field is a variant of member pointers, so visitor gets a reference into values and
  // can change it in place. It must compile for each kind and return the same type for all of
  // them, as std::visit requires.
  return std::visit([&](auto field) { return visitor(values.*field); }, key.field);
}

// What the store read, key by key, as text: numbers as read (a fraction
// kept), Booleans as "true" or "false".
std::map<QString, QString> Fields(Settings read) {
  std::map<QString, QString> fields;
  // The names serve as map keys, so two rows with one name would leave a single entry;
  // everyKeyComesBackAsWritten checks that this does not happen.
  for (const SettingKey& key : SettingKeys()) {
    fields[QLatin1String(key.name)] = VisitField(key, read, [](const auto& value) -> QString {
      using Value = std::decay_t<decltype(value)>;
      // QString::number gives six significant digits by default: 4020.5 stays "4020.5", but
      // numbers that differ only beyond the sixth digit would look equal.
      if constexpr (std::is_same_v<Value, double>) return QString::number(value);
      if constexpr (std::is_same_v<Value, bool>) return value ? "true" : "false";
      if constexpr (std::is_same_v<Value, QString>) return value;
      // Any format other than Workbook reads as "Delimited" here, so a further format needs a text
      // of its own before these tests can tell it apart.
      if constexpr (std::is_same_v<Value, GridFormat>) {
        return value == GridFormat::Workbook ? "Workbook" : "Delimited";
      }
    });
  }
  return fields;
}

// Signed, to match the size() of a Qt list in QCOMPARE and the indexes that loop over the table.
qsizetype KeyCount() { return static_cast<qsizetype>(SettingKeys().size()); }

// The tests reach the store from both ends: some seed it as text and look at a window or at
// Read(), others close a window and look at the stored lines. A slot ending in _data feeds its
// rows to the slot of the same name, which runs once per row.
class SettingsTest : public ShellTest {
  Q_OBJECT

 private slots:
  void emptyStoreGivesDefaults() {
    const frmNimbrell window;
    const QString documents = DocumentsFolder();
    // With an empty folder name the comparisons below would still pass while proving nothing about
    // the default folder.
    QVERIFY(!documents.isEmpty());
    QCOMPARE(window.InputDir(), documents);
    QCOMPARE(window.InputFile(), documents + QStringLiteral("/File.htm"));
    QCOMPARE(Child<QLineEdit>(window, "txtOutputDir")->text(), documents);
    QVERIFY(Child<QRadioButton>(window, "optTab")->isChecked());
  }

  void closingWritesEveryKeyAndANewWindowReadsThem() {
    {
      frmNimbrell window;
      // The store holds twips, the window pixels. At 96 dpi a pixel is 15 twips, so 1500 and 900
      // become 100 and 60 pixels and convert back without a remainder, which the exact lines
      // expected below rely on.
      const TwipsScale scale(window.logicalDpiX(), window.logicalDpiY());
      window.show();
      // The move waits until the window is on the screen, so that its first placement cannot
      // override the position set here.
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.move(scale.XToPixels(1500), scale.YToPixels(900));
      window.resize(scale.XToPixels(9000), scale.YToPixels(6000));
      Settle();
      window.SetInputDir(QStringLiteral("/data/in"));
      window.SetInputFile(QStringLiteral("/data/in/page, one.htm"));
      Child<QLineEdit>(window, "txtOutputDir")->setText(QStringLiteral("/data/out"));
      // Choosing this button also turns off optTab, the default; hence Tab=False among the lines
      // expected below.
      Child<QRadioButton>(window, "optCommaAllQuote")->click();
      Child<QAction>(window, "mnuOptionsGridOutput")->trigger();
      Child<QAction>(window, "mnuOptionsSkipLayoutTables")->trigger();
      // Closing is what writes the store, so the lines are read only after it; a refused close
      // would return false.
      QVERIFY(window.close());
    }
    // One line per key, in an order of the store's own.
    const QStringList lines = StoredLines();
    // The count catches a line too many or written twice, which the search for single lines below
    // would miss.
    QCOMPARE(lines.size(), KeyCount());
    // Only the path with a comma is expected in quotes; the reopened window must give it back
    // without them.
    for (const char* line :
         {"Comma=False", "CommaAllQuote=True", "CommaAlphaQuote=False", "Height=6000",
          "InputDir=/data/in", "InputFile=\"/data/in/page, one.htm\"", "Left=1500",
          "OutputDir=/data/out", "Tab=False", "Top=900", "Width=9000", "GridOutput=True",
          "GridFormat=Delimited", "SkipLayoutTables=True"}) {
      QVERIFY2(lines.contains(QLatin1String(line)), line);
    }

    const frmNimbrell window;
    const TwipsScale scale(window.logicalDpiX(), window.logicalDpiY());
    // This window is never shown, so its place and size are those its constructor took from the
    // store.
    QCOMPARE(window.pos(), QPoint(scale.XToPixels(1500), scale.YToPixels(900)));
    QCOMPARE(window.size(), QSize(scale.XToPixels(9000), scale.YToPixels(6000)));
    QCOMPARE(window.InputDir(), QStringLiteral("/data/in"));
    QCOMPARE(window.InputFile(), QStringLiteral("/data/in/page, one.htm"));
    QCOMPARE(Child<QLineEdit>(window, "txtOutputDir")->text(), QStringLiteral("/data/out"));
    QVERIFY(Child<QRadioButton>(window, "optCommaAllQuote")->isChecked());
    QVERIFY(!Child<QRadioButton>(window, "optTab")->isChecked());
    QVERIFY(Child<QAction>(window, "mnuOptionsGridOutput")->isChecked());
    QVERIFY(Child<QAction>(window, "mnuOptionsSkipLayoutTables")->isChecked());
  }

  void minimizedCloseKeepsTheStoredGeometry() {
    WriteStore({"Top=1200", "Left=1350", "Height=5000", "Width=7500", "OutputDir=/before"});
    frmNimbrell window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // At 96 dpi this is Left=600 and Top=750, unlike the stored 1350 and 1200, so geometry written
    // by mistake would show.
    window.move(40, 50);
    Child<QLineEdit>(window, "txtOutputDir")->setText(QStringLiteral("/after"));
    window.showMinimized();
    Settle();
    QVERIFY(window.close());

    const QStringList lines = StoredLines();
    for (const char* kept : {"Top=1200", "Left=1350", "Height=5000", "Width=7500"}) {
      QVERIFY2(lines.contains(QLatin1String(kept)), kept);
    }
    QVERIFY(lines.contains(QStringLiteral("OutputDir=/after")));
    // Tab was not in the seeded store: a minimized close holds back the geometry alone and still
    // writes the other keys, defaults included.
    QVERIFY(lines.contains(QStringLiteral("Tab=True")));
    QCOMPARE(lines.size(), KeyCount());
  }

  // Each row of the key table names a key and a field of its own, and each
  // key comes back as it was written: a mix-up in the table shows here.
  void everyKeyComesBackAsWritten() {
    const SettingKey* keys = SettingKeys().data();
    for (qsizetype i = 0; i < KeyCount(); ++i) {
      // With j below i each pair is compared once, and no row with itself.
      for (qsizetype j = 0; j < i; ++j) {
        QVERIFY2(QLatin1String(keys[i].name) != QLatin1String(keys[j].name), keys[i].name);
        // Two variants are equal only if they hold the same kind and the same member, so fields of
        // different kinds count as different.
        QVERIFY2(keys[i].field != keys[j].field, keys[i].name);
      }
    }
    const SettingsStore store(QStringLiteral("DOCS"));
    // Starting from the defaults lets each value be moved away from its own default, so a key that
    // is lost and falls back to it is noticed.
    Settings written = store.Defaults();
    double coordinate = 1000;
    for (const SettingKey& key : SettingKeys()) {
      VisitField(key, written, [&](auto& value) {
        using Value = std::decay_t<decltype(value)>;
        // Each number is its own: 1001 for the first, 1002 for the next. Two coordinates swapped
        // on the way would therefore differ.
        if constexpr (std::is_same_v<Value, double>) value = ++coordinate;
        if constexpr (std::is_same_v<Value, bool>) value = !value;
        if constexpr (std::is_same_v<Value, QString>) value = "/written/" + QString(key.name);
        if constexpr (std::is_same_v<Value, GridFormat>) value = GridFormat::Workbook;
      });
    }
    store.Write(written, true);
    QCOMPARE(StoredLines().size(), KeyCount());
    QVERIFY(Fields(store.Read()) == Fields(written));
  }

  void maximizedCloseStoresTheMaximizedGeometry() {
    QRect maximized;
    {
      frmNimbrell window;
      window.showMaximized();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      Settle();
      QVERIFY(window.isMaximized());
      // pos() counts the window frame and size() does not; the reopened window is measured with
      // the same pair, so the two rectangles can be compared.
      maximized = QRect(window.pos(), window.size());
      QVERIFY(window.close());
    }
    const frmNimbrell window;
    // Only the rectangle comes back, not the maximized state.
    QVERIFY(!window.isMaximized());
    QCOMPARE(QRect(window.pos(), window.size()), maximized);
  }

  // What Read() makes of one stored key; anything that does not convert
  // gives the key's default.
  void storedValues_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");  // the field after reading, as text
    QTest::newRow("number") << "Top=-60"
                            << "-60";
    QTest::newRow("number with blanks") << "Left= 240 "
                                        << "240";
    QTest::newRow("fraction") << "Height=4020.5"
                              << "4020.5";
    // 105 is the default of Top and Left; Width falls back to 5300 and Height to 4020 in the rows
    // below.
    QTest::newRow("no number") << "Top=abc"
                               << "105";
    QTest::newRow("empty number") << "Width="
                                  << "5300";
    // The whole text must be a number; the leading 12 is not taken by itself.
    QTest::newRow("number and text") << "Width=12cm"
                                     << "5300";
    QTest::newRow("not finite") << "Height=inf"
                                << "4020";
    // 1e12 is a finite number and converts, but it lies outside the range accepted for a
    // coordinate and would not fit an int of pixels.
    QTest::newRow("far beyond any screen") << "Left=1e12"
                                           << "105";
    QTest::newRow("True in capitals") << "Comma=TRUE"
                                      << "true";
    QTest::newRow("False in lower case") << "Tab=false"
                                         << "false";
    QTest::newRow("zero is false") << "Tab=0"
                                   << "false";
    QTest::newRow("other numbers are true") << "CommaAllQuote=-1"
                                            << "true";
    QTest::newRow("fraction is true") << "CommaAlphaQuote=0.5"
                                      << "true";
    // Tab defaults to true and Comma to false, so this row and the next show that the key's own
    // default is used, not a fixed false.
    QTest::newRow("no Boolean") << "Tab=yes"
                                << "true";
    QTest::newRow("empty Boolean") << "Comma="
                                   << "false";
    QTest::newRow("grid output") << "GridOutput=TRUE"
                                 << "true";
    QTest::newRow("grid output, no Boolean") << "GridOutput=on"
                                             << "false";
    QTest::newRow("workbook in lower case") << "GridFormat=workbook"
                                            << "Workbook";
    QTest::newRow("a format the window does not offer") << "GridFormat=Json"
                                                        << "Delimited";
    QTest::newRow("empty format") << "GridFormat="
                                  << "Delimited";
    // For a text an empty value counts as a value; an empty number, Boolean or format gives the
    // default instead.
    QTest::newRow("empty text stays empty") << "InputDir="
                                            << "";
    QTest::newRow("text with a comma") << "OutputDir=/a,b"
                                       << "/a,b";
    QTest::newRow("key letters must match") << "inputfile=/x.htm"
                                            << "DOCS/File.htm";
  }
  void storedValues() {
    QFETCH(QString, line);
    QFETCH(QString, expected);
    WriteStore({line});
    std::map<QString, QString> fields = Fields(SettingsStore(QStringLiteral("DOCS")).Read());
    // The map has no key "inputfile", and at() would throw for it. This entry lets that row look
    // up InputFile, which must still have its default.
    fields[QStringLiteral("inputfile")] = fields.at(QStringLiteral("InputFile"));
    QCOMPARE(fields.at(line.section(QLatin1Char('='), 0, 0)), expected);
  }

  // The output kind a stored file gives, and what closing the window then
  // writes. Files written before the format key read as they always did; a
  // file this window writes for a workbook still means grid output to a
  // window that knows only GridOutput. The unattended mode, which runs
  // with the stored values and no window, gets the window's options.
  void outputKind_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("checked");  // the Options menu's kind item
    QTest::addColumn<QStringList>("written");
    // GridOutput decides between classic text and a grid; GridFormat matters only when it is True.
    const QStringList classic{"GridOutput=False", "GridFormat=Delimited"};
    const QStringList grid{"GridOutput=True", "GridFormat=Delimited"};
    const QStringList workbook{"GridOutput=True", "GridFormat=Workbook"};
    QTest::newRow("old file, grid on")
        << QStringList{"GridOutput=True"} << "mnuOptionsGridOutput" << grid;
    QTest::newRow("old file, grid off")
        << QStringList{"GridOutput=False"} << "mnuOptionsClassicText" << classic;
    QTest::newRow("old file, no grid key")
        << QStringList{"Tab=True"} << "mnuOptionsClassicText" << classic;
    QTest::newRow("grid CSV/TSV") << grid << "mnuOptionsGridOutput" << grid;
    QTest::newRow("Excel workbook") << workbook << "mnuOptionsWorkbook" << workbook;
    // An older window turned the grid off after a workbook was chosen.
    QTest::newRow("workbook format, grid off")
        << QStringList{"GridOutput=False", "GridFormat=Workbook"} << "mnuOptionsClassicText"
        << classic;
    // Without a GridOutput key the grid is off, and closing sets the format back to Delimited as
    // well.
    QTest::newRow("workbook format alone")
        << QStringList{"GridFormat=Workbook"} << "mnuOptionsClassicText" << classic;
  }
  void outputKind() {
    QFETCH(QStringList, stored);
    QFETCH(QString, checked);
    QFETCH(QStringList, written);
    WriteStore(stored);
    RunOptions chosen;
    {
      frmNimbrell window;
      QVERIFY(Child<QAction>(window, qPrintable(checked))->isChecked());
      // Taken while the window lives, for the comparison with the unattended options after it is
      // gone.
      chosen = window.ChosenRunOptions();
      QVERIFY(window.close());
    }
    const QStringList lines = StoredLines();
    for (const QString& line : written) QVERIFY2(lines.contains(line), qPrintable(line));

    // By now the store holds what closing wrote, not the seeded lines, so this checks that the
    // written form leads to the same choice.
    const RunOptions unattended = WindowRunOptions(SettingsStore(DocumentsFolder()).Read());
    QCOMPARE(unattended.reading, chosen.reading);
    QCOMPARE(unattended.gridFormat, chosen.gridFormat);
    const frmNimbrell reopened;
    QVERIFY(Child<QAction>(reopened, qPrintable(checked))->isChecked());
  }

  // Whole files that are damaged: the bad keys get their defaults, the good
  // ones are kept, and the window still starts.
  void damagedFiles_data() {
    QTest::addColumn<QByteArray>("content");
    // These lines use the notation of Fields(), so a stored True is listed as "true".
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("every key garbled")
        << QByteArray(
               "[Settings]\nTop=x1\nLeft=--\nHeight=4e\nWidth=\nInputDir\nTab=maybe\n"
               "Comma=2x\nCommaAllQuote=\nCommaAlphaQuote=yes\n")
        << QStringList{};
    QTest::newRow("garbled keys beside good ones")
        << QByteArray("[Settings]\nTop=abc\nOutputDir=/good\nComma=True\nTab=False\nWidth=9x\n")
        << QStringList{"OutputDir=/good", "Comma=true", "Tab=false"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // Huge values in a file still under the store's size limit.
    QTest::newRow("huge values") << QByteArray("[Settings]\nTop=" + QByteArray(200000, '9') +
                                               "\nOutputDir=/" + QByteArray(1 << 19, 'x') + "\n")
                                 << QStringList{"OutputDir=/" + QString(1 << 19, QLatin1Char('x'))};
    // The length is given because the bytes include zeros, at the first of which the literal would
    // otherwise end.
    QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // As 131 is odd, 256 steps in a row give each byte value once (7, 138, 13 and so on); 4096
    // steps go round 16 times, the same on every run.
    for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 131 + 7) % 256));
    QTest::newRow("not a settings file") << binary << QStringList{};
    QTest::newRow("another section only")
        << QByteArray("[Other]\nTop=100\nTab=False\n") << QStringList{};
  }

  void damagedFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, kept);
    // Read before the damaged content is written, while the store is still empty, so that expected
    // starts as the plain defaults.
    std::map<QString, QString> expected = Fields(SettingsStore(QStringLiteral("DOCS")).Read());
    for (const QString& line : kept) {
      // Everything after the first "=" is the value, even if it holds another "=".
      expected[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1);
    }
    WriteRawStore(content);
    QVERIFY(Fields(SettingsStore(QStringLiteral("DOCS")).Read()) == expected);
    // The text box holds at most its maximum length of the stored text.
    const frmNimbrell window;
    // The store above was given DOCS as its default folder, but the window uses the real documents
    // folder, so a default is translated before comparing.
    const QString outputDir = expected.at(QStringLiteral("OutputDir")) == QLatin1String("DOCS")
                                  ? DocumentsFolder()
                                  : expected.at(QStringLiteral("OutputDir"));
    const auto* box = Child<QLineEdit>(window, "txtOutputDir");
    QCOMPARE(box->text(), outputDir.left(box->maxLength()));
  }

  void windowOffEveryScreenComesBackToTheDefaultPlace() {
    QRect screens;
    // Uniting the rectangles gives the outer bounds of all screens, so a point right of them is on
    // none.
    for (const QScreen* screen : QGuiApplication::screens()) screens |= screen->geometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const TwipsScale scale(primary->logicalDotsPerInchX(), primary->logicalDotsPerInchY());
    // The position is needed before a window exists, hence the primary screen's scale. At 96 dpi a
    // right edge of 1919 gives 1969 pixels, or 29535 twips.
    const int farRight = scale.XToTwips(screens.right() + 50);
    WriteStore({"Top=300", "Left=" + QString::number(farRight), "Height=5000", "Width=7000"});

    const frmNimbrell window;
    const TwipsScale windowScale(window.logicalDpiX(), window.logicalDpiY());
    // Both coordinates go back to 105, even though Top=300 alone would do; the stored size is
    // kept.
    QCOMPARE(window.pos(), QPoint(windowScale.XToPixels(105), windowScale.YToPixels(105)));
    QCOMPARE(window.size(), QSize(windowScale.XToPixels(7000), windowScale.YToPixels(5000)));
  }

  void windowPartlyOnAScreenStaysWhereItWas() {
    // At 96 dpi the left edge is 100 pixels before 0 and the window about 466 wide, so most of it
    // is still on a screen that starts at 0.
    WriteStore({"Top=300", "Left=-1500", "Height=5000", "Width=7000"});
    const frmNimbrell window;
    const TwipsScale scale(window.logicalDpiX(), window.logicalDpiY());
    QCOMPARE(window.pos(), QPoint(scale.XToPixels(-1500), scale.YToPixels(300)));
  }
};

// This object is the only use of SettingsTest here; it ties the class to the name "settings".
const Area<SettingsTest> area("settings");

}  // namespace
}  // namespace nimbrell::test

#include "settings_test.moc"
