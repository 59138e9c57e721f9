#include "classic/table_tag_scan.h"

#include "text/ascii_caseless.h"
#include "text/caseless_search.h"
#include "text/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nimbrell {
namespace {

// The tag whose pattern begins at the "<" at data[at], in a text of size
// bytes, or -1.
inline int TagAt(const char* data, std::size_t size, std::size_t at) {
  const std::size_t left = size - at;
  const char* p = data + at;
  if (left < 3) return -1;
  const bool closing = p[1] == '/';
  if (closing) {
    if (left < 4 || !IsCaselessLetter(p[2], 't')) return -1;
    if (IsCaselessLetter(p[3], 'r')) return static_cast<int>(TableTag::RowEnd);
    if (left < 5 || p[4] != '>') return -1;
    if (IsCaselessLetter(p[3], 'h')) return static_cast<int>(TableTag::HeaderCellEnd);
    if (IsCaselessLetter(p[3], 'd')) return static_cast<int>(TableTag::DataCellEnd);
    return -1;
  }
  if (!IsCaselessLetter(p[1], 't')) return -1;
  if (IsCaselessLetter(p[2], 'r')) return static_cast<int>(TableTag::Row);
  if (IsCaselessLetter(p[2], 'h')) return static_cast<int>(TableTag::HeaderCell);
  if (IsCaselessLetter(p[2], 'd')) return static_cast<int>(TableTag::DataCell);
  return -1;
}

}  // namespace

TableTagScan::TableTagScan(std::string_view text, std::size_t cap) : text_(text), cap_(cap) {}

void TableTagScan::Reset(std::string_view text) {
  text_ = text;
  frontier_ = 0;
  leftBehind_ = 0;
  for (Known& known : known_) {
    known.Clear();
    known.from = known.knownTo = 0;
    known.inStep = true;
  }
}

void TableTagScan::Known::Grow() {
  std::vector<std::size_t> larger(ring.empty() ? 16 : ring.size() * 2);
  for (std::size_t i = 0; i < count(); ++i) larger[i] = ring[(head + i) & (ring.size() - 1)];
  tail = count();
  head = 0;
  ring.swap(larger);
}

inline void TableTagScan::Remember(Known& known, std::size_t at) {
  if (known.count() >= cap_) {
    // Over the cap: from here on the pattern is searched for on its own.
    known.inStep = false;
    known.knownTo = at;
    ++leftBehind_;
    return;
  }
  known.Push(at);
}

// The pass looks at the "<" at text_[at].
inline void TableTagScan::LookAt(const char* data, std::size_t size, std::size_t at) {
  const int tag = TagAt(data, size, at);
  if (tag < 0) return;
  Known& known = known_[static_cast<std::size_t>(tag)];
  if (known.inStep) Remember(known, at);
}

// Moves the pass on to end, looking at every "<" before it: sixteen bytes
// at a time, each "<" among them in turn.
void TableTagScan::PassTo(std::size_t end) {
  const char* const data = text_.data();
  const std::size_t size = text_.size();
  std::size_t at = frontier_;
#if defined(__SSE2__)
  for (; at < end && end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<'))));
    for (; mask != 0; mask &= mask - 1)
      LookAt(data, size, at + static_cast<std::size_t>(__builtin_ctz(mask)));
  }
#endif
  for (; at < end; ++at) {
    if (data[at] == '<') LookAt(data, size, at);
  }
  if (end > frontier_) frontier_ = end;
}

// Forgets what is known of a pattern; what follows is known from start on.
// A start at or past the frontier moves the pass there and puts the
// pattern in step with it.
void TableTagScan::StartOver(Known& known, std::size_t start) {
  known.Clear();
  known.from = start;
  known.knownTo = start;
  known.inStep = false;  // the pass up to start adds nothing for it
  if (start < frontier_) return;
  PassTo(start);
  known.inStep = true;
}

// Searches a pattern left behind on its own up to the frontier, remembering
// what it finds up to the cap; when it gets there, the pattern joins the
// pass again.
void TableTagScan::CatchUp(Known& known, TableTag tag) {
  const std::string_view pattern = PatternOf(tag);
  // Occurrences that begin before the frontier, however far they reach.
  const std::string_view behind = text_.substr(0, frontier_ + pattern.size() - 1);
  while (known.count() < cap_) {
    const std::size_t found = FindCaseless(behind, known.knownTo, pattern);
    if (found == kNotFound) {
      known.knownTo = frontier_;
      known.inStep = true;
      return;
    }
    known.Push(found);
    known.knownTo = found + 1;
  }
}

// From() when the answer is not the first occurrence remembered.
std::size_t TableTagScan::FromOnward(TableTag tag, std::size_t start) {
  if (start >= text_.size()) return kNotFound;
  Known& known = known_[static_cast<std::size_t>(tag)];
  if (start < known.from) StartOver(known, start);
  if (known.inStep && start > frontier_) PassTo(start);
  // The pass may have left the pattern behind (over the cap).
  if (!known.inStep && start > known.knownTo) StartOver(known, start);
  known.from = start;
  while (known.count() > 0 && known.front() < start) ++known.head;

  bool rare = false;  // the pass for this pattern left others behind
  while (true) {
    if (known.count() > 0) return known.front();
    if (known.inStep) {
      if (frontier_ >= text_.size()) return kNotFound;
      // The pass goes on a stretch at a time, so that the searches that
      // follow find their answers remembered.
      const std::size_t behind = leftBehind_;
      PassTo(text_.size() - frontier_ > kPassStretch ? frontier_ + kPassStretch : text_.size());
      if (known.count() == 0 && leftBehind_ != behind) {
        // A pattern far away, or absent, is searched for on its own rather
        // than carrying the pass (and the others' memory) along to it.
        known.inStep = false;
        known.knownTo = frontier_;
        rare = true;
      }
      continue;
    }
    if (known.knownTo >= text_.size()) return kNotFound;
    if (!rare && known.knownTo <= frontier_) {
      CatchUp(known, tag);
      continue;
    }
    const std::size_t found = FindCaseless(text_, known.knownTo, PatternOf(tag));
    if (found == kNotFound) {
      known.knownTo = text_.size();
      return kNotFound;
    }
    known.Push(found);
    known.knownTo = found + 1;
  }
}

}  // namespace nimbrell
