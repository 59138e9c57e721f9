// Converts a page in the window and saves a picture of the window:
//   nimbrell-screenshot PAGE.html OUTPUT_DIR PICTURE.png [SHOWN_FOLDER]
// The tables go to OUTPUT_DIR, a scratch folder; the picture's output box
// shows SHOWN_FOLDER instead when it is given, so that no scratch path ends
// up in the documentation. The settings store is read and written as usual,
// so run it with a configuration directory of its own.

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
  if (args.size() != 4 && args.size() != 5) {
    QTextStream(stderr)
        << "usage: nimbrell-screenshot PAGE.html OUTPUT_DIR PICTURE.png [SHOWN_FOLDER]\n";
    return 2;
  }
  nimbrell::frmNimbrell window;
  auto* outputBox = window.findChild<QLineEdit*>(QStringLiteral("txtOutputDir"));
  window.SetInputFile(QFileInfo(args[1]).absoluteFilePath());
  outputBox->setText(QDir(args[2]).absolutePath());
  window.show();
  window.Start();
  if (args.size() == 5) outputBox->setText(args[4]);
  QApplication::processEvents();
  if (!window.grab().save(args[3])) {
    QTextStream(stderr) << "nimbrell-screenshot: cannot write " << args[3] << "\n";
    return 1;
  }
  return 0;
}
