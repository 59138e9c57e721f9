#include "console_run_view.h"

#include <string>
#include <utility>

#include "run_messages.h"
#include "nimbrell/front_end.h"

namespace nimbrell {
namespace {

// The failure with the page's text and the file names in it shown as a
// terminal should get them (ShownText): the message's own line breaks stay.
FailureReport Shown(const FailureReport& failure) {
  return {ShownText(failure.description), failure.tableNo, ShownText(failure.rowText),
          ShownText(failure.cellText)};
}

}  // namespace

RunView::Answer ConsoleRunView::Confirm(const MissingOutputDirectory& question) {
  Print(CreateDirectoryTitle() + "\n" +
        CreateDirectoryPrompt(MissingOutputDirectory{ShownText(question.directory)}) + "\n-> OK");
  return Answer::Ok;
}

void ConsoleRunView::Report(const FailureReport& failure) {
  if (!firstFailure_) firstFailure_ = failure;
  Print(FailureMessage(Shown(failure)));
}

// Each message ends its last line, as a terminal wants it.
void ConsoleRunView::Print(std::string text) {
  if (text.empty() || text.back() != '\n') text.push_back('\n');
  std::fputs(text.c_str(), messages_);
  std::fflush(messages_);
}

}  // namespace nimbrell
