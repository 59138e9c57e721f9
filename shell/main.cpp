#include <QApplication>

#include "main_window.h"
#include "product_name.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(nimbrell::ProductName());
  nimbrell::frmNimbrell window;
  window.show();
  return QApplication::exec();
}
