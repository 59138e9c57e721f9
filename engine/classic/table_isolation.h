#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "classic/doc_text.h"

namespace nimbrell {

// One table handed out, or none (found false) when no table is left.
struct IsolatedTable {
  bool found = false;
  // Valid until the next call of IsolateNextTable.
  std::string_view tableText;
  // No closing tag was left: the table runs to the end of the document, and
  // no table follows it.
  bool isLastTable = false;
};

// Hands out the tables of a document one at a time, innermost first, and
// cuts each table that has a closing tag out of DocText, so that the table
// enclosing it no longer contains it. There is no parser: "<TABLE" and
// "</TABLE" count wherever they stand, in any letter case.
//
// The first closing tag at or after the search position (the place of the
// last cut) ends the table in hand; the last opening tag before it begins
// it. The text between the opening tag's first ">" and the closing tag is
// the table's text (empty when no ">" lies between them), and the stretch
// from the opening tag's "<" through the 8th character from the closing
// tag's "<" is removed. A closing tag with no opening tag before it is
// skipped. When no closing tag remains, the first opening tag left, with everything after it,
// is the last table.
//
// Instead of searching backwards for the opening tag, the opening tags met on
// the way forward are kept on a stack; cuts only ever remove its top.
class TableIsolation {
 public:
  explicit TableIsolation(DocText& doc);

  IsolatedTable IsolateNextTable();

 private:
  IsolatedTable CutOut(std::size_t open, std::size_t close);
  void NoteOpeningAtJoin();

  // The next occurrence of a tag in the rest. The rest is never changed,
  // only shortened from its start, and is searched from places that only
  // move forward; so an occurrence found stays the answer, remembered by
  // its distance from the end, until the search passes it.
  class RestSearch {
   public:
    explicit RestSearch(std::string_view pattern) : pattern_(pattern) {}
    std::size_t From(std::string_view rest, std::size_t at);

   private:
    std::string_view pattern_;
    std::size_t fromEnd_ = 0;  // of the occurrence found last; 0: none yet
    bool exhausted_ = false;   // none is left
  };

  DocText& doc_;
  std::size_t searchPos_ = 0;          // no closing tag of the rest begins before it
  std::vector<std::size_t> openings_;  // opening tags before searchPos_, in order
  RestSearch openingTags_;
  RestSearch closings_;
};

}  // namespace nimbrell
