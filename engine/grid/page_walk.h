#pragma once

// The walk over a parsed page (page_parse.h) that finds its tables, in the
// order their ends come, and reads each by the table model (table_model.h).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "grid/grid_bounds.h"
#include "grid/grid_table.h"
#include "grid/page_parse.h"
#include "grid/page_pieces.h"
#include "memory/parse_memory.h"

namespace nimbrell {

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
  // bounds.slots slots (rows x columns; 0 cuts a table with any cell before
  // its first row) and its spanned cells' copies to bounds.spannedText
  // bytes. The table stays valid until the next call. Throws
  // MemoryBudgetFailure when the table's layout finds no room in the
  // page's memory budget.
  GridTable* NextTable(GridBounds bounds);

  // The page's memory budget, which what its tables take beside the tree
  // counts against too (BudgetShare).
  ParseMemory& memory();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace nimbrell
