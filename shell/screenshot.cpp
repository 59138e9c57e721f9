// Converts a page in the window and saves a picture of the window:
//   nimbrell-screenshot PAGE.html OUTPUT_DIR PICTURE.png [SHOWN_FOLDER]
// The tables go to OUTPUT_DIR, a scratch folder; the picture's output box
// shows SHOWN_FOLDER instead when it is given, so that no scratch path ends
// up in the documentation. Or saves a picture of Options > Choose Tables
// for the page, its second table selected:
//   nimbrell-screenshot --chooser PAGE.html PICTURE.png
// The settings store is read and written as usual, so run it with a
// configuration directory of its own.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

#include "main_window.h"

namespace {

bool Save(QWidget& widget, const QString& picture) {
  QApplication::processEvents();
  if (widget.grab().save(picture)) return true;
  QTextStream(stderr) << "nimbrell-screenshot: cannot write " << picture << "\n";
  return false;
}

int DrawChooser(const QString& page, const QString& picture) {
  nimbrell::frmNimbrell window;
  window.SetInputFile(QFileInfo(page).absoluteFilePath());
  window.show();
  bool saved = false;
  // The dialog waits for its answer in an event loop of its own.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lvwTables"));
    if (list && list->topLevelItemCount() > 1) list->setCurrentItem(list->topLevelItem(1));
    saved = Save(*dialog, picture);
    dialog->reject();
  });
  window.ChooseTables();
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() == 4 && args[1] == QStringLiteral("--chooser")) {
    return DrawChooser(args[2], args[3]);
  }
  if (args.size() != 4 && args.size() != 5) {
    QTextStream(stderr)
        << "usage: nimbrell-screenshot PAGE.html OUTPUT_DIR PICTURE.png [SHOWN_FOLDER]\n"
           "       nimbrell-screenshot --chooser PAGE.html PICTURE.png\n";
    return 2;
  }
  nimbrell::frmNimbrell window;
  auto* outputBox = window.findChild<QLineEdit*>(QStringLiteral("txtOutputDir"));
  window.SetInputFile(QFileInfo(args[1]).absoluteFilePath());
  outputBox->setText(QDir(args[2]).absolutePath());
  window.show();
  window.Start();
  if (args.size() == 5) outputBox->setText(args[4]);
  return Save(window, args[3]) ? 0 : 1;
}
