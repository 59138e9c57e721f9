#pragma once

// What a table's markup says about it beside its grid: the elements and
// attributes browsers and readers of the page look at (caption, head and
// foot groups, th cells and their scope, a border, the page's navigation or
// form around it, the words of its class and id), noted once per table when
// the page is read with markup (GridParseSettings::keepMarkup; read by
// markup_reading.h), for the reading of what a table is (engine/understand).

#include <array>
#include <cstdint>

namespace nimbrell {

// The words looked for in the class and id of the table and of the
// elements near around it, each as a part of a word ("nav" in "navheader").
inline constexpr std::array<const char*, 32> kMarkupWords = {
    "nav",       "menu",    "foot",   "head", "toolbar", "admon", "note",    "warn",
    "tip",       "caution", "import", "side", "layout",  "code",  "listing", "program",
    "highlight", "figure",  "image",  "mem",  "param",   "table", "data",    "summary",
    "info",      "index",   "list",   "box",  "frame",   "title", "banner",  "calendar",
};

// What the cells of a line of the table hold: a row (its tr's cells) or a
// column (the cells at one place in every tr, spans not counted).
struct CellMarks {
  std::int64_t cells = 0;
  std::int64_t th = 0;
  std::int64_t spans = 0;     // cells with a colspan or rowspan other than 1
  std::int64_t links = 0;     // a elements
  std::int64_t images = 0;    // img, svg, picture
  std::int64_t inputs = 0;    // input, select, textarea, button
  std::int64_t code = 0;      // cells with a pre or code element
  std::int64_t text = 0;      // bytes of text, in links or not
  std::int64_t linkText = 0;  // of those, in a elements

  void Add(const CellMarks& other) {
    cells += other.cells;
    th += other.th;
    spans += other.spans;
    links += other.links;
    images += other.images;
    inputs += other.inputs;
    code += other.code;
    text += other.text;
    linkText += other.linkText;
  }
};

struct TableMarkup {
  bool caption = false;
  bool summary = false;
  bool thead = false;
  bool tfoot = false;
  bool columns = false;      // a col or colgroup child
  bool role = false;         // a role on the table
  bool roleLayout = false;   // role="presentation" or "none"
  std::int64_t border = -1;  // the border attribute's number; -1 without one
  bool cellspacing = false;
  std::int64_t scope = 0;          // th cells with a scope
  std::int64_t abbr = 0;           // th cells with an abbr
  std::int64_t headers = 0;        // cells with a headers attribute
  std::int64_t rows = 0;           // tr elements of the row groups
  std::int64_t tablesInside = 0;   // in its cells (not deeper), up to kMostCounted
  std::int64_t tablesOutside = 0;  // tables around it
  // Elements around it: nav, header, footer, aside, form, pre (and
  // listings: code, samp), blockquote, figure.
  bool inNav = false, inHeader = false, inFooter = false, inAside = false;
  bool inForm = false, inPre = false, inBlockquote = false, inFigure = false;
  // Bit i: kMarkupWords[i] is in the table's own class or id; in those of
  // the kNearAround elements around it.
  std::uint32_t ownWords = 0;
  std::uint32_t nearWords = 0;
  // The same for its summary ("Navigation header").
  std::uint32_t summaryWords = 0;
  CellMarks all, firstRow, secondRow, lastRow, firstColumn, secondColumn, lastColumn;

  static constexpr std::int64_t kMostCounted = 16;
  static constexpr int kNearAround = 3;
};

}  // namespace nimbrell
