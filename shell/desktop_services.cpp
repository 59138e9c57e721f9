#include "desktop_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace nimbrell {

namespace {

// Qt's own dialog behaves the same on every desktop: a desktop's dialog may
// ask before "overwriting" the file the save dialog only uses to name a
// folder.
std::optional<QString> RunFileDialog(QWidget* owner, const FileDialogRequest& request,
                                     QFileDialog::AcceptMode acceptMode,
                                     QFileDialog::FileMode fileMode) {
  QFileDialog dialog(owner, request.title, request.directory);
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(acceptMode);
  dialog.setFileMode(fileMode);
  dialog.setNameFilters(request.filters);
  if (!request.filters.isEmpty()) dialog.selectNameFilter(request.filters.first());
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first();
}

}  // namespace

std::optional<QString> QtDesktopServices::ChooseFileToOpen(QWidget* owner,
                                                           const FileDialogRequest& request) {
  return RunFileDialog(owner, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

std::optional<QString> QtDesktopServices::ChooseFileToSave(QWidget* owner,
                                                           const FileDialogRequest& request) {
  return RunFileDialog(owner, request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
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

void QtDesktopServices::OpenDocument(const QString& path) {
  // The path travels as a file URL, one argument to whoever opens it; no
  // shell sees it.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QString WithLineFeeds(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace nimbrell
