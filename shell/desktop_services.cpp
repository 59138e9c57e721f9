#include "desktop_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>
#include <algorithm>

namespace nimbrell {

// Qt's own open dialog behaves the same on every desktop.
std::optional<QString> QtDesktopServices::ChooseFileToOpen(QWidget* owner,
                                                           const FileDialogRequest& request) {
  QFileDialog dialog(owner, request.title, request.directory);
  dialog.setOptions(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(request.filters);
  if (!request.filters.isEmpty()) dialog.selectNameFilter(request.filters.first());
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first();
}

// The desktop's own folder chooser where it has one.
std::optional<QString> QtDesktopServices::ChooseFolder(QWidget* owner, const QString& title,
                                                       const QString& startFolder) {
  const QString chosen = QFileDialog::getExistingDirectory(owner, title, startFolder);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<QString> QtDesktopServices::AskForText(QWidget* owner, const QString& title,
                                                     const QString& label, const QString& text) {
  QInputDialog dialog(owner);
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setTextValue(text);
  // Room for a long address.
  dialog.resize(std::max(dialog.sizeHint().width(), 480), dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

void QtDesktopServices::Message(QWidget* owner, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
  // Row and cell texts can hold markup; show it as it is.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool QtDesktopServices::Question(QWidget* owner, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel, owner);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

bool QtDesktopServices::OpenUrl(const QUrl& url) {
  // A path travels as a file URL, one argument to whoever opens it; no
  // shell sees it.
  return QDesktopServices::openUrl(url);
}

}  // namespace nimbrell
