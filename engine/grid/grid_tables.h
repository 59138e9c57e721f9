#pragma once

// The tables of a page read as a browser reads them: the page is decoded
// (page_encoding.h) and parsed by an HTML5 tree builder with scripting off,
// and every table element becomes a grid of slots by the HTML table model.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grid/page_pieces.h"
#include "memory/parse_memory.h"

namespace nimbrell {

// One table, visited when its end is reached: the tables inside it come
// first. Valid only during the visit.
class GridTable {
 public:
  virtual ~GridTable() = default;
  // The widest row of slots, those only spans reach included.
  virtual std::int64_t Width() const = 0;
  // Whether the filled grid holds more slots than the table was read with
  // (GridPage::NextTable). NextRow then gives only the first rows: as many
  // as fit at the width they need, or the first row alone, cut after that
  // many slots, when it is wider by itself; Width() is theirs.
  virtual bool Cut() const = 0;
  // The text of the table's first caption child, or when that is missing or
  // empty, the grid's first field; unquoted.
  virtual const std::string& Caption() const = 0;
  // The next row's fields, Width() of them, each the text of the cell
  // covering its slot ("" for none); false after the last row. The views
  // stay valid until the next call.
  virtual bool NextRow(std::vector<std::string_view>& fields) = 0;
  // The number of rows NextRow gives.
  virtual std::int64_t Rows() const = 0;
  // How many of the first rows are the table's header: the rows of a thead
  // that comes first, or else the leading rows made only of th cells.
  virtual std::int64_t HeadRows() const = 0;
  // The links of the cell covering the slot (0-based) in the row NextRow gave
  // last: the href of each of its a elements, in tree order, resolved
  // against the page's base; empty when the page is read without links
  // (GridParseSettings::keepLinks) or the cell has none.
  virtual std::span<const std::string> Links(std::int64_t column) const = 0;
};

// The parser is handed the page a piece at a time, so that a stop or a
// repaint need not wait for the whole parse. A piece of 4 KiB takes well
// under a millisecond on ordinary pages, where the pieces add a thousandth
// to the parse, and up to about half a second on the slowest pages known
// (300 KB of elements nested tens of thousands deep).
inline constexpr std::size_t kParsePieceBytes = 4 * 1024;

// What the parse holds. The parser copies what it keeps of a piece (a token
// begun in one piece and ended in the next included) and reads none of it
// again, so the page's bytes, kept in pieces of 2 MiB (PagePieces), go back
// piece by piece as they are fed; at the end of the parse the tree is about
// all there is. The tree is what a long page costs: some 180 bytes an element
// or text node and the text itself, less what the token limits keep out of
// it (token_limits.h): attributes nothing reads, and the whitespace between
// a table's rows, which would be a text node for every row.

// How a page is parsed.
struct GridParseSettings {
  // The memory the parse may take (ParseMemory); 0: DefaultParseBudget of
  // the page's size.
  std::size_t memoryBudget = 0;
  // When memoryBudget is 0 and this has bytes, the parse's budget in place
  // of DefaultParseBudget: the default's proportions at another scale.
  ParseBudget parseBudget = {};
  // Asked between two pieces of the parse: false abandons the page.
  std::function<bool()> keepGoing = {};
  std::size_t pieceBytes = kParsePieceBytes;
  // Whether the tables keep their cells' links (GridTable::Links).
  bool keepLinks = false;
  // Where the page came from, as an absolute URL ("https://host/a/page.html",
  // "file:///home/u/page.html"): relative links are resolved against it,
  // or against the page's base element when it has one. Empty: left as
  // written.
  std::string pageLocation;
};

// The tables of one page, in post-order (a table comes when its end is
// reached, so the tables inside it come first). The page is decoded and
// parsed when the GridPage is made; the parsed tree lives as long as it.
class GridPage {
 public:
  // The page's bytes, in pieces, are decoded as DecodePage decodes them,
  // with the encoding its transport named (or none), each piece given back
  // to the system once the parser has taken it. Throws RunFailure("Out of
  // memory") when the page does not fit in memory, MemoryBudgetFailure when
  // its parse needs more than its budget, and RunStopped when keepGoing
  // says no.
  explicit GridPage(PagePieces pageBytes, const GridParseSettings& settings = {},
                    std::string_view transportEncoding = {});
  GridPage(const GridPage&) = delete;
  GridPage& operator=(const GridPage&) = delete;
  ~GridPage();

  // The next table, or nullptr once none is left, its grid bounded to
  // maxSlots slots (rows x columns; 0 cuts a table with any cell before
  // its first row). The table stays valid until the next call. Throws
  // MemoryBudgetFailure when the table's layout finds no room in the
  // page's memory budget.
  GridTable* NextTable(std::int64_t maxSlots);

  // The page's memory budget, which what its tables take beside the tree
  // counts against too (BudgetShare).
  ParseMemory& memory();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace nimbrell
