#include "console_run_view.h"

#include <string>
#include <utility>

#include "run_messages.h"

namespace nimbrell {

RunView::Answer ConsoleRunView::Confirm(const MissingOutputDirectory& question) {
  Print(CreateDirectoryTitle() + "\n" + CreateDirectoryPrompt(question) + "\n-> OK");
  return Answer::Ok;
}

void ConsoleRunView::Report(const FailureReport& failure) {
  std::string message = FailureMessage(failure);
  if (firstReport_.empty()) firstReport_ = message;
  Print(std::move(message));
}

// Each message ends its last line, as a terminal wants it.
void ConsoleRunView::Print(std::string text) {
  if (text.empty() || text.back() != '\n') text.push_back('\n');
  std::fputs(text.c_str(), messages_);
  std::fflush(messages_);
}

}  // namespace nimbrell
