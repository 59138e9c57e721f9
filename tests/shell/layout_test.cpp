// The resize rule, on sizes alone and on a window the window system resizes.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "shell_test.h"
#include "window_layout.h"

namespace nimbrell::test {
namespace {

// A size in twips rarely falls on a whole pixel, and the window's own size
// is rounded before the rule measures it: allow one pixel either way.
#define COMPARE_PIXELS(actual, expected)         \
  QVERIFY2(std::abs((actual) - (expected)) <= 1, \
           qPrintable(QStringLiteral(#actual " is %1, expected %2").arg(actual).arg(expected)))

// The columns of a layout case: the size asked for, the window's size
// after the rule, and the stretched controls, all in twips.
void AddSizeColumns() {
  // rule_data and resizedWindow_data both fill these columns, so their rows must give seven
  // integers in this order. The names are also the strings that QTEST and QFETCH look up.
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("windowWidth");
  QTest::addColumn<int>("windowHeight");
  QTest::addColumn<int>("listWidth");
  QTest::addColumn<int>("listHeight");
  QTest::addColumn<int>("textBoxWidth");
}

class LayoutTest : public ShellTest {
  Q_OBJECT

 private slots:
  void twipsToPixels_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("96 dpi: 15 twips a pixel") << 96.0 << 1500 << 100;
    // 6700 / 15 is 446.67, which becomes 447. Cutting off the fraction would give 446.
    QTest::newRow("96 dpi rounds to the nearest pixel") << 96.0 << 6700 << 447;
    QTest::newRow("120 dpi: 12 twips a pixel") << 120.0 << 1440 << 120;
    QTest::newRow("144 dpi: 10 twips a pixel") << 144.0 << 4020 << 402;
  }
  void twipsToPixels() {
    QFETCH(double, dpi);
    QFETCH(int, twips);
    QFETCH(int, pixels);
    const TwipsScale scale(dpi, dpi);
    QCOMPARE(scale.XToPixels(twips), pixels);
    QCOMPARE(scale.YToPixels(twips), pixels);
    // Going back may miss by half a pixel at most, which is 7.5 twips at 96 dpi: 447 pixels are
    // 6705 twips, 5 away from 6700.
    QVERIFY(std::abs(scale.XToTwips(pixels) - twips) <= 1440 / dpi / 2);
  }

  void rule_data() {
    AddSizeColumns();
    // The list is 300 twips narrower and 2150 lower than the corrected window, and the text box
    // 1750 narrower: 6700 - 300 = 6400, 4000 - 2150 = 1850, 6700 - 1750 = 4950. This row and the
    // next pin the minimum width from both sides.
    QTest::newRow("6699 wide becomes 6700") << 6699 << 4000 << 6700 << 4000 << 6400 << 1850 << 4950;
    QTest::newRow("6700 wide stays") << 6700 << 4000 << 6700 << 4000 << 6400 << 1850 << 4950;
    QTest::newRow("3999 high becomes 4000") << 6700 << 3999 << 6700 << 4000 << 6400 << 1850 << 4950;
    QTest::newRow("both short") << 200 << 100 << 6700 << 4000 << 6400 << 1850 << 4950;
    // Only the width is too small, so the height of 4020 stays and the list gets 4020 - 2150 =
    // 1870.
    QTest::newRow("first start, 5300 x 4020")
        << 5300 << 4020 << 6700 << 4020 << 6400 << 1870 << 4950;
    QTest::newRow("8000 x 6000") << 8000 << 6000 << 8000 << 6000 << 7700 << 3850 << 6250;
  }
  void rule() {
    QFETCH(int, width);
    QFETCH(int, height);
    const WindowLayout layout = LayOutWindow(width, height);
    QTEST(layout.windowWidth, "windowWidth");
    QTEST(layout.windowHeight, "windowHeight");
    QTEST(layout.listWidth, "listWidth");
    QTEST(layout.listHeight, "listHeight");
    QTEST(layout.textBoxWidth, "textBoxWidth");
    // The heading has no column of its own because it must always equal the list's width.
    QCOMPARE(layout.headingWidth, layout.listWidth);
  }

  // The design lets the heading (top 1080) cover the Output Directory
  // button (600 + 495) by 15 twips; rounding each edge to pixels must not
  // make that more than the nearest whole pixels: one at 96 dpi.
  void headingCoversTheButtonOnlyAsDesigned_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("overlap");  // pixels
    // 600, 495 and 1080 twips are 40, 33 and 72 pixels here, and 40 + 33 - 72 = 1.
    QTest::newRow("96 dpi") << 96.0 << 1;
    QTest::newRow("120 dpi") << 120.0 << 1;
    // 495 twips are 49.5 pixels and round up to 50, so 60 + 50 - 108 = 2, where the exact overlap
    // is 1.5.
    QTest::newRow("144 dpi") << 144.0 << 2;
    QTest::newRow("192 dpi") << 192.0 << 2;
  }
  void headingCoversTheButtonOnlyAsDesigned() {
    QFETCH(double, dpi);
    QFETCH(int, overlap);
    const TwipsScale scale(dpi, dpi);
    QCOMPARE(scale.YToPixels(600) + scale.YToPixels(495) - scale.YToPixels(1080), overlap);
    const frmNimbrell window;
    // A real window has just one resolution, so only the row that matches it goes on to measure
    // the controls. The other rows end with the arithmetic above.
    if (window.logicalDpiY() != dpi) return;
    const QRect button = Child<QPushButton>(window, "cmdOutputDir")->geometry();
    const QRect heading = Child<QLabel>(window, "lblTables")->geometry();
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1.
    QCOMPARE(button.bottom() + 1 - heading.top(), overlap);
  }

  void firstStartWindow() {
    const frmNimbrell window;
    const TwipsScale scale(window.logicalDpiX(), window.logicalDpiY());
    QCOMPARE(window.pos(), QPoint(scale.XToPixels(105), scale.YToPixels(105)));
    // The width is already the minimum of 6700, not the 5300 of the first-start row in rule_data,
    // so the rule has been applied before the window is ever shown.
    QCOMPARE(window.size(), QSize(scale.XToPixels(6700), scale.YToPixels(4020)));
    const auto* list = Child<QListWidget>(window, "lisTables");
    QCOMPARE(list->size(), QSize(scale.XToPixels(6400), scale.YToPixels(1870)));
    QCOMPARE(Child<QLineEdit>(window, "txtOutputDir")->width(), scale.XToPixels(4950));
    QCOMPARE(Child<QLabel>(window, "lblTables")->width(), list->width());
  }

  // Sizes in twips; the window gets the nearest whole pixels.
  void resizedWindow_data() {
    AddSizeColumns();
    QTest::newRow("8000 x 6000") << 8000 << 6000 << 8000 << 6000 << 7700 << 3850 << 6250;
    // Each direction is corrected by itself: the width goes up to 6700 while the height of 6000 is
    // kept.
    QTest::newRow("dragged too narrow") << 5000 << 6000 << 6700 << 6000 << 6400 << 3850 << 4950;
    QTest::newRow("dragged too low") << 8000 << 3000 << 8000 << 4000 << 7700 << 1850 << 6250;
    QTest::newRow("dragged too small") << 3000 << 2000 << 6700 << 4000 << 6400 << 1850 << 4950;
  }
  void resizedWindow() {
    QFETCH(int, width);
    QFETCH(int, height);
    frmNimbrell window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const TwipsScale scale(window.logicalDpiX(), window.logicalDpiY());
    const QStringList edges = ControlEdges(window);
    // Eight controls in the window and five in the frame. Without this count, a name filter that
    // matched nothing would make the later comparison of edges pass on two empty lists.
    QCOMPARE(edges.size(), 13);

    // The size asked for may be below the minimum. The comparisons have to wait for Settle(),
    // since the window corrects itself in answer to the resize.
    window.resize(scale.XToPixels(width), scale.YToPixels(height));
    Settle();

    QFETCH(int, windowWidth);
    QFETCH(int, windowHeight);
    QFETCH(int, listWidth);
    QFETCH(int, listHeight);
    QFETCH(int, textBoxWidth);
    QCOMPARE(window.size(), QSize(scale.XToPixels(windowWidth), scale.YToPixels(windowHeight)));
    const auto* list = Child<QListWidget>(window, "lisTables");
    COMPARE_PIXELS(list->width(), scale.XToPixels(listWidth));
    COMPARE_PIXELS(list->height(), scale.YToPixels(listHeight));
    COMPARE_PIXELS(Child<QLineEdit>(window, "txtOutputDir")->width(),
                   scale.XToPixels(textBoxWidth));
    // No tolerance here: both widths come from the same value of the rule, so they must agree to
    // the pixel.
    QCOMPARE(Child<QLabel>(window, "lblTables")->width(), list->width());
    // Resizing may stretch controls but must not move them.
    QCOMPARE(ControlEdges(window), edges);
    window.Exit();
  }

  void minimizedWindowKeepsItsLayout() {
    frmNimbrell window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const TwipsScale scale(window.logicalDpiX(), window.logicalDpiY());
    auto* list = Child<QListWidget>(window, "lisTables");
    const QSize listBefore = list->size();

    window.showMinimized();
    Settle();
    window.resize(scale.XToPixels(9000), scale.YToPixels(7000));
    Settle();
    // The new size arrived while the window was minimized, and the list must not have followed it.
    QCOMPARE(list->size(), listBefore);

    window.showNormal();
    Settle();
    // Once restored, the window is laid out for the size it was given meanwhile: 9000 - 300 =
    // 8700, and 7000 - 2150 = 4850 below.
    COMPARE_PIXELS(list->width(), scale.XToPixels(8700));
    COMPARE_PIXELS(list->height(), scale.YToPixels(4850));
    window.Exit();
  }

 private:
  // Where every control's left and top edge stands.
  static QStringList ControlEdges(const frmNimbrell& window) {
    // Selecting by name prefix keeps out widgets that Qt creates inside the controls, such as the
    // list's viewport, which may move when the list is resized.
    static const QRegularExpression kControlName(QStringLiteral("^(cmd|txt|lis|lbl|opt|fra)"));
    QStringList edges;
    for (const QWidget* widget : window.findChildren<QWidget*>(kControlName)) {
      edges
          << QStringLiteral("%1 %2,%3").arg(widget->objectName()).arg(widget->x()).arg(widget->y());
    }
    // Sorted so that two snapshots differ only when an edge has moved, not when the stacking order
    // has changed.
    edges.sort();
    return edges;
  }
};

// The name by which `shell_tests layout` picks this class.
const Area<LayoutTest> area("layout");

}  // namespace
}  // namespace nimbrell::test

#include "layout_test.moc"
