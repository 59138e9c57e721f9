#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QUrl;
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

  // The folder chooser, starting in startFolder. The chosen folder's full
  // path, or nothing when the user cancelled.
  virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& title,
                                              const QString& startFolder) = 0;

  // A modal box asking for a line of text, proposing text. What the user
  // typed, or nothing when they cancelled.
  virtual std::optional<QString> AskForText(QWidget* owner, const QString& title,
                                            const QString& label, const QString& text) = 0;

  // A modal box with one OK button and no icon.
  virtual void Message(QWidget* owner, const QString& title, const QString& text) = 0;

  // A modal OK/Cancel box; true for OK. Closing the box counts as Cancel.
  virtual bool Question(QWidget* owner, const QString& title, const QString& text) = 0;

  // Hands a file (a file: URL) or a web address to the desktop's default
  // application for it. False when the desktop has nothing to open it with;
  // whether the application then manages to open it is not known.
  virtual bool OpenUrl(const QUrl& url) = 0;
};

// The desktop's own: Qt's file dialogs and message boxes, and
// QDesktopServices for opening documents.
class QtDesktopServices final : public DesktopServices {
 public:
  std::optional<QString> ChooseFileToOpen(QWidget* owner,
                                          const FileDialogRequest& request) override;
  std::optional<QString> ChooseFolder(QWidget* owner, const QString& title,
                                      const QString& startFolder) override;
  std::optional<QString> AskForText(QWidget* owner, const QString& title, const QString& label,
                                    const QString& text) override;
  void Message(QWidget* owner, const QString& title, const QString& text) override;
  bool Question(QWidget* owner, const QString& title, const QString& text) override;
  bool OpenUrl(const QUrl& url) override;
};

}  // namespace nimbrell
