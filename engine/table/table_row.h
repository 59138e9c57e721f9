#pragma once

// A table as a table source hands it to the writer: its shape, known at its
// start, then its rows one at a time.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nimbrell {

// The links of the cells of the row in hand, by column (0-based): the
// hrefs of each cell's a elements, in order; empty for a cell without.
class RowLinks {
 public:
  virtual ~RowLinks() = default;
  virtual std::span<const std::string> Of(std::size_t column) const = 0;
};

// What a table is as its first row begins. A source that cannot tell (the
// classic reading) leaves it empty.
struct TableShape {
  std::string_view caption;  // unquoted; valid until the table ends
  std::int64_t rows = 0;     // as the rows come, after a cut
  std::int64_t columns = 0;
  std::int64_t headRows = 0;  // the first rows that are the table's header
  bool cut = false;           // holds only the first rows of a larger grid
};

// One row of a grid table.
struct TableRow {
  std::span<const std::string_view> fields;
  const RowLinks* links = nullptr;  // null: the run keeps no links
  // The row as a ".csv" or ".tsv" file holds it, links included when kept,
  // without the line end: what such a file writes, and what the
  // selection's pattern is matched against whatever the output.
  std::string_view line;

  std::span<const std::string> LinksOf(std::size_t column) const {
    if (links == nullptr) return {};
    return links->Of(column);
  }
};

}  // namespace nimbrell
