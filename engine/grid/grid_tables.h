#pragma once

// The tables of a page read as a browser reads them: the page is decoded
// (page_encoding.h) and parsed by an HTML5 tree builder with scripting off,
// and every table element becomes a grid of slots by the HTML table model.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
};

// The parser is handed the page a piece at a time, so that a stop or a
// repaint need not wait for the whole parse. A piece of 4 KiB takes well
// under a millisecond on ordinary pages, where the pieces add a thousandth
// to the parse, and up to about half a second on the slowest pages known
// (300 KB of elements nested tens of thousands deep).
inline constexpr std::size_t kParsePieceBytes = 4 * 1024;

// How a page is parsed.
struct GridParseSettings {
  // The memory the parse may take (ParseMemory); 0: DefaultParseBudget of
  // the page's size.
  std::size_t memoryBudget = 0;
  // Asked between two pieces of the parse: false abandons the page.
  std::function<bool()> keepGoing = {};
  std::size_t pieceBytes = kParsePieceBytes;
};

// The tables of one page, in post-order (a table comes when its end is
// reached, so the tables inside it come first). The page is decoded and
// parsed when the GridPage is made; the parsed tree lives as long as it.
class GridPage {
 public:
  // The page is decoded as DecodePage decodes it, with the encoding its
  // transport named (or none). Throws RunFailure("Out of memory") when the
  // page does not fit in memory, MemoryBudgetFailure when its parse needs
  // more than its budget, and RunStopped when keepGoing says no.
  explicit GridPage(std::string pageBytes, const GridParseSettings& settings = {},
                    std::string_view transportEncoding = {});
  GridPage(const GridPage&) = delete;
  GridPage& operator=(const GridPage&) = delete;
  ~GridPage();

  // The next table, or nullptr once none is left, its grid bounded to
  // maxSlots slots (rows x columns; at least 1). The table stays valid
  // until the next call.
  GridTable* NextTable(std::int64_t maxSlots);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace nimbrell
