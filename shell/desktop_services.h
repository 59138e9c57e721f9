#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace nimbrell {

// What a file dialog is asked to show.
struct FileDialogRequest {
  QString title;
  QString directory;    // where the dialog starts
  QString fileName;     // the name it proposes, without a directory; may be empty
  QStringList filters;  // Qt name filters, "Description (*.a *.b)"; the first is selected
};

// Everything the window asks of the desktop and of the person in front of
// it: file dialogs, message boxes and opening a document with the desktop's
// default application. The window talks to these only through this
// interface, so that another implementation can stand in for them.
//
// Texts given to Message and Question break their lines with "\n" and are
// shown as plain text.
class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  // The open dialog, which accepts only a file that exists. The chosen
  // file's full path, or nothing when the user cancelled.
  virtual std::optional<QString> ChooseFileToOpen(QWidget* owner,
                                                  const FileDialogRequest& request) = 0;

  // The save dialog: any name is accepted, no overwrite question is asked
  // and no file is created. The chosen path, or nothing on cancel.
  virtual std::optional<QString> ChooseFileToSave(QWidget* owner,
                                                  const FileDialogRequest& request) = 0;

  // A modal box with one OK button and no icon.
  virtual void Message(QWidget* owner, const QString& title, const QString& text) = 0;

  // A modal OK/Cancel box; true for OK. Closing the box counts as Cancel.
  virtual bool Question(QWidget* owner, const QString& title, const QString& text) = 0;

  // Hands the file to the desktop's default application for its type. The
  // answer is not looked at: a file that is missing or that nothing opens
  // gives no message.
  virtual void OpenDocument(const QString& path) = 0;
};

// The desktop's own: Qt's file dialogs and message boxes, and
// QDesktopServices for opening documents.
class QtDesktopServices final : public DesktopServices {
 public:
  std::optional<QString> ChooseFileToOpen(QWidget* owner,
                                          const FileDialogRequest& request) override;
  std::optional<QString> ChooseFileToSave(QWidget* owner,
                                          const FileDialogRequest& request) override;
  void Message(QWidget* owner, const QString& title, const QString& text) override;
  bool Question(QWidget* owner, const QString& title, const QString& text) override;
  void OpenDocument(const QString& path) override;
};

// Our messages end their lines with CR LF, some with a lone CR; a message
// box breaks lines at "\n".
QString WithLineFeeds(QString text);

}  // namespace nimbrell
