#include "classic/table_isolation.h"

#include "text/ascii_caseless.h"
#include "text/caseless_search.h"
#include "text/text.h"

namespace nimbrell {
namespace {

constexpr std::string_view kOpening = "<TABLE";
constexpr std::string_view kClosing = "</TABLE";
// The stretch removed with a table ends this many characters after the
// closing tag's "<": the ">" of a plain closing tag.
constexpr std::size_t kClosingCutLength = 8;

}  // namespace

TableIsolation::TableIsolation(DocText& doc)
    : doc_(doc), openingTags_(kOpening), closings_(kClosing) {}

std::size_t TableIsolation::RestSearch::From(std::string_view rest, std::size_t at) {
  if (exhausted_) return kNotFound;
  if (fromEnd_ > 0 && fromEnd_ <= rest.size() && rest.size() - fromEnd_ >= at) {
    return rest.size() - fromEnd_;
  }
  const std::size_t found = FindCaseless(rest, at, pattern_);
  if (found == kNotFound) {
    exhausted_ = true;
  } else {
    fromEnd_ = rest.size() - found;
  }
  return found;
}

IsolatedTable TableIsolation::IsolateNextTable() {
  // searchPos_ never lies before the head's end, so what is searched is the
  // untouched rest.
  const std::string_view rest = doc_.rest();
  const std::size_t base = doc_.head_size();
  std::size_t at = searchPos_ - base;
  while (true) {
    const std::size_t close = closings_.From(rest, at);
    const std::size_t open = openingTags_.From(rest, at);
    if (open < close) {  // also when no closing tag is left
      openings_.push_back(base + open);
      at = open + 1;
      continue;
    }
    if (close == kNotFound) break;
    if (openings_.empty()) {  // a stray closing tag: skip it
      at = close + 1;
      continue;
    }
    const std::size_t opening = openings_.back();
    openings_.pop_back();
    return CutOut(opening, base + close);
  }
  searchPos_ = doc_.size();
  if (openings_.empty()) return {};
  // No closing tag is left: the first opening tag left begins the last table,
  // which runs to the end of the document.
  const std::size_t open = openings_.front();
  return {.found = true, .tableText = doc_.Contiguous(open, doc_.size()), .isLastTable = true};
}

IsolatedTable TableIsolation::CutOut(std::size_t open, std::size_t close) {
  const std::string_view rest = doc_.rest();
  const std::size_t closeInRest = close - doc_.head_size();
  const std::size_t cutEnd =
      close + AdvanceChars(rest, closeInRest, kClosingCutLength) - closeInRest;

  // The opening tag ends at its first ">". When none lies before the
  // closing tag (one after it, or none at all), the table's text is empty.
  const std::string_view head = doc_.Contiguous(0, cutEnd);
  const std::size_t tagEnd = FindByte(head.substr(0, close), open + kOpening.size(), '>');
  const std::size_t textStart = tagEnd != kNotFound ? tagEnd + 1 : close;
  const std::string_view text = head.substr(textStart, close - textStart);

  doc_.Cut(open, cutEnd);
  searchPos_ = open;
  NoteOpeningAtJoin();
  // With no table open, nothing before the cut can become part of a table
  // but an opening tag that a later cut completes: only its first
  // characters need to stay.
  if (openings_.empty()) searchPos_ -= doc_.DropHead(kOpening.size() - 1);
  return {.found = true, .tableText = text, .isLastTable = false};
}

// A cut can join the end of the head and the start of the rest into an
// opening tag that neither held alone. It begins before searchPos_, so the
// forward search will not meet it; it is put on the stack here.
void TableIsolation::NoteOpeningAtJoin() {
  const std::size_t span = kOpening.size() - 1;
  const std::string joined = doc_.AroundHeadEnd(span);
  const std::size_t before = std::min(span, doc_.head_size());
  for (std::size_t i = 0; i < before; ++i) {
    if (MatchesCaseless(joined, i, kOpening)) {
      openings_.push_back(doc_.head_size() - before + i);
      return;
    }
  }
}

}  // namespace nimbrell
