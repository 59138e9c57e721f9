/*
 * Builds the window's child widgets from the constant table kControls. CreateWindowControls goes
 * through it once and, for each row, finds the container, makes a widget of the row's kind, names
 * it, sets its tooltip and places it in pixels. Containers are looked up by object name among the
 * widgets made so far, so a frame's row must come before the rows that lie in it.
 */
#include "window_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include "window_layout.h"

namespace nimbrell {

namespace {

// Left and top count from the container's corner, not the window's: optTab at 120 inside
// fraSeperator at 2760 lies 2880 twips from the client area's left edge.
struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

enum class ControlKind { Button, Label, TextBox, Frame, Option, List };

// One row of the table. Its strings are literals or constants that last as long as the program, so
// nothing here owns or frees them.
struct Control {
  const char* name;
  ControlKind kind;
  const char* caption;              // "" for the kinds that show none
  const char* toolTip;              // "" for none
  TwipsRect twips;                  // within the container
  const char* container = nullptr;  // the frame it lies in; none: the client area
};

using enum ControlKind;

// The sizes of txtOutputDir, lisTables and lblTables are those of the
// smallest window; the resize rule (window_layout.h) stretches them.
const Control kControls[] = {
    {"cmdOpenFile", Button, "&Read Web File", kOpenFileTip, TwipsRect{120, 0, 1335, 495}},
    {"cmdOutputDir", Button, "Output Directory", "Browse to an output directory",
     TwipsRect{120, 600, 1335, 495}},
    {"txtOutputDir", TextBox, "", "Edit the output directory", TwipsRect{1560, 720, 4935, 315}},
    {"cmdStart", Button, "Start", "", TwipsRect{1560, 0, 1095, 495}},
    {"lblRowNum", Label, "0", "", TwipsRect{1560, 480, 1095, 255}},
    {"fraSeperator", Frame, "no quote   no quote    all quotes     alpha quote", "",
     TwipsRect{2760, 0, 3735, 735}},
    {"optTab", Option, "Tab", "Separate items with a tab (best option)",
     TwipsRect{120, 240, 615, 210}, "fraSeperator"},
    {"optComma", Option, "2 , A", "Separate items with a comma", TwipsRect{840, 240, 735, 210},
     "fraSeperator"},
    {"optCommaAllQuote", Option, "\"2\",\"A\"",
     "Seperate items with a comma and put quotes around all items", TwipsRect{1680, 240, 855, 210},
     "fraSeperator"},
    {"optCommaAlphaQuote", Option, "2 , \"A\"",
     "Seperate items with a comma and put quotes around alpha items",
     TwipsRect{2640, 240, 855, 210}, "fraSeperator"},
    {"lblSeperator", Label, " Tab------     -------------------  Comma --------------------",
     "Choose how to seperate items", TwipsRect{120, 480, 3375, 255}, "fraSeperator"},
    {"lisTables", List, "", "Double-Click to launch Table File", TwipsRect{120, 1320, 6375, 1500}},
    {"lblTables", Label, "  Rows  Cols - Output file = Caption or A1 cell", "",
     TwipsRect{120, 1080, 6375, 255}},
};

// The parent owns the new widget and deletes it. Text boxes and lists ignore the caption.
QWidget* NewControl(ControlKind kind, const QString& caption, QWidget* parent) {
  switch (kind) {
    case Button: return new QPushButton(caption, parent);
    case Label: {
      // A caption or count is never markup, whatever it looks like.
      auto* label = new QLabel(caption, parent);
      label->setTextFormat(Qt::PlainText);
      return label;
    }
    case TextBox: return new QLineEdit(parent);
    case Frame: return new QGroupBox(caption, parent);
    case Option: return new QRadioButton(caption, parent);
    case List: return new QListWidget(parent);
  }
  return nullptr;
}

// Null when no widget of that name exists yet; a control made with a null parent would become a
// window of its own.
QWidget* ContainerOf(const Control& control, QWidget* client) {
  if (!control.container) return client;
  return client->findChild<QWidget*>(QLatin1String(control.container));
}

// Each of the four values is rounded by itself, across with the horizontal dpi and down with the
// vertical one. A width of 1335 twips is 89 pixels at 96 dpi and 111 (from 111.25) at 120 dpi.
void Place(QWidget* widget, const TwipsScale& scale, TwipsRect rect) {
  widget->setGeometry(scale.XToPixels(rect.left), scale.YToPixels(rect.top),
                      scale.XToPixels(rect.width), scale.YToPixels(rect.height));
}

}  // namespace

void CreateWindowControls(QWidget* client, const TwipsScale& scale) {
  for (const Control& control : kControls) {
    QWidget* widget =
        NewControl(control.kind, QString::fromUtf8(control.caption), ContainerOf(control, client));
    // The name has to be set before the next row is handled, since that row may look for this
    // widget as its container.
    widget->setObjectName(QLatin1String(control.name));
    widget->setToolTip(QString::fromUtf8(control.toolTip));
    Place(widget, scale, control.twips);
  }
}

}  // namespace nimbrell
