#include "console_run_view.h"

#include <string>

namespace nimbrell {

RunView::Answer ConsoleRunView::Confirm(const std::string& prompt, const std::string& title) {
  Print(title + "\r\n" + prompt + "\r\n-> OK");
  return Answer::Ok;
}

void ConsoleRunView::Report(const std::string& prompt) {
  if (firstReport_.empty()) firstReport_ = prompt;
  Print(prompt);
}

// Messages end their lines with CR LF; a terminal wants LF alone.
void ConsoleRunView::Print(const std::string& text) {
  std::string lines;
  lines.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      lines.push_back('\n');
    } else {
      lines.push_back(text[i]);
    }
  }
  if (lines.empty() || lines.back() != '\n') lines.push_back('\n');
  std::fputs(lines.c_str(), messages_);
  std::fflush(messages_);
}

}  // namespace nimbrell
