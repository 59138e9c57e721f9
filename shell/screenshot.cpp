// Converts a page in the window and saves a picture of the window:
//   nimbrell-screenshot PAGE.html OUTPUT_DIR PICTURE.png
// The settings store is read and written as usual, so run it with a
// configuration directory of its own.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QTextStream>

#include "main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() != 4) {
    QTextStream(stderr) << "usage: nimbrell-screenshot PAGE.html OUTPUT_DIR PICTURE.png\n";
    return 2;
  }
  nimbrell::frmNimbrell window;
  window.SetInputFile(QFileInfo(args[1]).absoluteFilePath());
  window.findChild<QLineEdit*>(QStringLiteral("txtOutputDir"))
      ->setText(QDir(args[2]).absolutePath());
  window.show();
  window.Start();
  QApplication::processEvents();
  if (!window.grab().save(args[3])) {
    QTextStream(stderr) << "nimbrell-screenshot: cannot write " << args[3] << "\n";
    return 1;
  }
  return 0;
}
