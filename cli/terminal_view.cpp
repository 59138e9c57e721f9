#include "terminal_view.h"

#include <utility>

namespace nimbrell {
namespace {

// The progress line appears once a run has taken this long, and is redrawn
// at most this often.
constexpr auto kProgressDelay = std::chrono::milliseconds(500);
constexpr auto kProgressInterval = std::chrono::milliseconds(200);
// Yields come once per line and per row; the clock is read only on every
// so many of them.
constexpr unsigned kCallsPerClockRead = 4096;

}  // namespace

TerminalView::TerminalView(SeparatorMode mode, std::FILE* out, std::FILE* err, bool showProgress)
    : mode_(mode), out_(out), err_(err), showProgress_(showProgress), start_(Clock::now()) {}

TerminalView::~TerminalView() { EraseProgress(); }

void TerminalView::ShowLineCount(std::int64_t lines) { lines_ = lines; }

void TerminalView::ClearResults() {
  pending_.clear();
  hasPending_ = false;
  tables_ = 0;
}

void TerminalView::AddResult(const std::string& text, const std::string& /*fileName*/) {
  PrintPending();
  pending_ = text;
  hasPending_ = true;
  ++tables_;
}

void TerminalView::SetResult(std::size_t /*index*/, std::string text) {
  // Only the table in hand is ever refreshed.
  pending_ = std::move(text);
}

void TerminalView::SetBusy(bool /*on*/) {}

RunView::Answer TerminalView::Confirm(const std::string& /*prompt*/, const std::string& /*title*/) {
  return Answer::Ok;
}

void TerminalView::Report(const std::string& prompt) {
  EraseProgress();
  PrintPending();
  std::fflush(out_);
  std::string text;
  text.reserve(prompt.size());
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    if (prompt[i] == '\r' && i + 1 < prompt.size() && prompt[i + 1] == '\n') continue;
    text.push_back(prompt[i]);
  }
  std::fprintf(err_, "%s\n", text.c_str());
  std::fflush(err_);
}

bool TerminalView::Yield() {
  if (!showProgress_ || ++calls_ % kCallsPerClockRead != 0) return true;
  const auto now = Clock::now();
  if (now - start_ >= kProgressDelay && now - lastDraw_ >= kProgressInterval) {
    lastDraw_ = now;
    DrawProgress();
  }
  return true;
}

void TerminalView::Finish() {
  EraseProgress();
  PrintPending();
  std::fflush(out_);
}

void TerminalView::PrintPending() {
  if (!hasPending_) return;
  std::fwrite(pending_.data(), 1, pending_.size(), out_);
  std::fputc('\n', out_);
  hasPending_ = false;
}

void TerminalView::DrawProgress() {
  if (tables_ == 0) {
    std::fprintf(err_, "\r\033[K%lld lines read", static_cast<long long>(lines_));
  } else {
    std::fprintf(err_, "\r\033[K%lld lines read, table %zu", static_cast<long long>(lines_),
                 tables_);
  }
  std::fflush(err_);
  progressShown_ = true;
}

void TerminalView::EraseProgress() {
  if (!progressShown_) return;
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
  progressShown_ = false;
}

}  // namespace nimbrell
