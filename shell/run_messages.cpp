#include "run_messages.h"

#include <QFile>
#include <string_view>

namespace nimbrell {

std::string FailureMessage(const FailureReport& failure) {
  return "Go error " + failure.description + "\n Table # =  " + std::to_string(failure.tableNo) +
         "\n Row text = " + failure.rowText + "\n Cell text = " + failure.cellText;
}

std::string FailureHeadline(const FailureReport& failure) {
  const std::string_view description(failure.description);
  return "Go error " + std::string(description.substr(0, description.find_first_of("\r\n")));
}

QString MissingPageMessage(const QString& page) {
  FailureReport failure;
  failure.description = QFile::encodeName(QStringLiteral("The page ") + page +
                                          QStringLiteral(" does not exist. Choose the page to "
                                                         "convert with Read Web File (or File > "
                                                         "Input File), then Start again."))
                            .toStdString();
  return QFile::decodeName(QByteArray::fromStdString(FailureMessage(failure)));
}

QString NoTablesMessage(const QString& page, bool chosen) {
  if (chosen) {
    return QStringLiteral("No table of ") + page +
           QStringLiteral(" was chosen: Options > Skip layout tables left out every one");
  }
  return QStringLiteral("No tables found in ") + page;
}

QString NoneTickedMessage(const QString& page) {
  return QStringLiteral("No table of ") + page +
         QStringLiteral(" was chosen: Options > Choose Tables left every one unticked");
}

QString ChooseTablesUrlMessage() {
  return QStringLiteral(
      "Choose Tables lists the tables of a page file. Choose the page with File > Input File "
      "first; an address given to Open URL is converted whole by Start.");
}

QString NotUrlMessage(const QString& typed) {
  return typed + QStringLiteral(
                     "\n\nis not a web address. Type an address that begins with http:// or "
                     "https://, such as https://example.org/prices.html.");
}

QString MissingOutputFileMessage(const QString& file) {
  return file + QStringLiteral(
                    "\n\nThis file no longer exists: it was moved or deleted after the run "
                    "wrote it. Start the run again to write it anew.");
}

std::string CreateDirectoryTitle() { return "Create the directory"; }

std::string CreateDirectoryPrompt(const MissingOutputDirectory& question) {
  return question.directory +
         " directory does not exist. OK to create the directory,  Cancel to select another "
         "directory";
}

}  // namespace nimbrell
