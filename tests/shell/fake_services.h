#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "desktop_services.h"

namespace nimbrell::test {

// Stands in for the person and the desktop: answers the dialogs and boxes
// as told, and notes what the window asked of them.
class FakeServices final : public DesktopServices {
 public:
  // What the next dialog returns; nothing: the user cancels.
  std::optional<QString> chosenFile;
  // The answer to every OK/Cancel box.
  bool answerOk = true;

  QList<FileDialogRequest> openDialogs;
  QList<FileDialogRequest> saveDialogs;
  QStringList messages;   // "title|text"
  QStringList questions;  // "title|text"
  QStringList opened;     // documents handed to the desktop

  std::optional<QString> ChooseFileToOpen(QWidget*, const FileDialogRequest& request) override {
    openDialogs << request;
    return chosenFile;
  }
  std::optional<QString> ChooseFileToSave(QWidget*, const FileDialogRequest& request) override {
    saveDialogs << request;
    return chosenFile;
  }
  void Message(QWidget*, const QString& title, const QString& text) override {
    messages << title + '|' + text;
  }
  bool Question(QWidget*, const QString& title, const QString& text) override {
    questions << title + '|' + text;
    return answerOk;
  }
  void OpenDocument(const QString& path) override { opened << path; }
};

}  // namespace nimbrell::test
