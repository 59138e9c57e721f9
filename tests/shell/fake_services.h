#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

#include "desktop_services.h"

namespace nimbrell::test {

// Stands in for the person and the desktop: answers the dialogs and boxes
// as told, and notes what the window asked of them.
class FakeServices final : public DesktopServices {
 public:
  // What the next file or folder chooser returns; nothing: the user cancels.
  std::optional<QString> chosenFile;
  // What the next box asking for text returns; nothing: the user cancels.
  std::optional<QString> typedText;
  // The answer to every OK/Cancel box.
  bool answerOk = true;
  // Whether the desktop has an application to open documents with.
  bool openerFound = true;

  QList<FileDialogRequest> openDialogs;
  QStringList folderDialogs;  // "title|start folder"
  QStringList textQuestions;  // "title|label|proposed text"
  QStringList messages;       // "title|text"
  QStringList questions;      // "title|text"
  QStringList opened;         // documents handed to the desktop: paths, or addresses

  std::optional<QString> ChooseFileToOpen(QWidget*, const FileDialogRequest& request) override {
    openDialogs << request;
    return chosenFile;
  }
  std::optional<QString> ChooseFolder(QWidget*, const QString& title,
                                      const QString& startFolder) override {
    folderDialogs << title + '|' + startFolder;
    return chosenFile;
  }
  std::optional<QString> AskForText(QWidget*, const QString& title, const QString& label,
                                    const QString& text) override {
    textQuestions << title + '|' + label + '|' + text;
    return typedText;
  }
  void Message(QWidget*, const QString& title, const QString& text) override {
    messages << title + '|' + text;
  }
  bool Question(QWidget*, const QString& title, const QString& text) override {
    questions << title + '|' + text;
    return answerOk;
  }
  bool OpenUrl(const QUrl& url) override {
    opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    return openerFound;
  }
};

}  // namespace nimbrell::test
