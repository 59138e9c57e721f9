#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace nimbrell {

// The tags rows and cells are found by, each a caseless pattern.
enum class TableTag { Row, RowEnd, HeaderCell, DataCell, HeaderCellEnd, DataCellEnd };

// The pattern each tag is searched as: "<TR", "</TR", "<TH", "<TD", "</TH>",
// "</TD>". No two of them can begin at the same "<".
constexpr std::string_view PatternOf(TableTag tag) {
  switch (tag) {
    case TableTag::Row: return "<TR";
    case TableTag::RowEnd: return "</TR";
    case TableTag::HeaderCell: return "<TH";
    case TableTag::DataCell: return "<TD";
    case TableTag::HeaderCellEnd: return "</TH>";
    case TableTag::DataCellEnd: return "</TD>";
  }
  return {};
}

// Answers the searches for the patterns of TableTag in one text, all of them
// from one pass over its "<" characters. Every answer is that of
// FindCaseless(text, start, PatternOf(tag)); but where the searches of a
// table step forward, each "<" is looked at once, however many patterns are
// searched for, and every occurrence met on the way is remembered for the
// search of its own pattern.
//
// The occurrences remembered per pattern are capped (so is the memory): a
// pattern whose count runs over the cap before it is asked for is searched
// for on its own from there, until its search catches up with the pass; and
// the pattern whose search carried the pass that far goes on on its own.
class TableTagScan {
 public:
  static constexpr std::size_t kDefaultCap = 8192;

  explicit TableTagScan(std::string_view text = {}, std::size_t cap = kDefaultCap);

  // Starts over on another text, keeping the memory the last one needed.
  void Reset(std::string_view text);

  // The first occurrence of the tag's pattern that begins at or after start
  // and lies wholly within the text, or kNotFound.
  std::size_t From(TableTag tag, std::size_t start) {
    Known& known = known_[static_cast<std::size_t>(tag)];
    if (start >= known.from) {
      // Most searches step forward to an occurrence already remembered,
      // past those they leave behind (what is known now begins at start).
      while (known.count() > 0 && known.front() < start) ++known.head;
      known.from = start;
      if (known.count() > 0) return known.front();
      // Or to the end of a pattern known to occur no more.
      if (!known.inStep && known.knownTo >= text_.size()) return kNotFound;
    }
    return FromOnward(tag, start);
  }

 private:
  static constexpr std::size_t kTags = 6;
  // How far the pass goes at once when a search needs it to go on (bytes).
  static constexpr std::size_t kPassStretch = 4096;

  // What is known of one pattern: its occurrences in [from, knownTo) are
  // exactly the remembered ones, oldest first. While in step with the pass,
  // knownTo is the pass's frontier and the pass adds the occurrences it
  // meets.
  struct Known {
    std::vector<std::size_t> ring;  // a power of two long, or empty
    std::size_t head = 0;           // ring[head % size] is the oldest
    std::size_t tail = 0;           // count: tail - head
    std::size_t from = 0;
    std::size_t knownTo = 0;
    bool inStep = true;

    std::size_t count() const { return tail - head; }
    std::size_t front() const { return ring[head & (ring.size() - 1)]; }
    void Clear() { head = tail = 0; }
    void Push(std::size_t at) {
      if (count() == ring.size()) Grow();
      ring[tail++ & (ring.size() - 1)] = at;
    }
    void Grow();
  };

  std::size_t FromOnward(TableTag tag, std::size_t start);
  void StartOver(Known& known, std::size_t start);
  void CatchUp(Known& known, TableTag tag);
  void PassTo(std::size_t end);
  void Remember(Known& known, std::size_t at);
  void LookAt(const char* data, std::size_t size, std::size_t at);

  std::string_view text_;
  std::size_t cap_;
  std::size_t frontier_ = 0;    // every "<" before it has been looked at by the pass
  std::size_t leftBehind_ = 0;  // how often a pattern fell out of step over the cap
  std::array<Known, kTags> known_;
};

}  // namespace nimbrell
