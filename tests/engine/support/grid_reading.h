#pragma once

// The grid reading of a whole page at once, for checks that look at every
// table and line.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/delimited_line.h"
#include "grid/grid_tables.h"
#include "nimbrell/convert.h"

namespace nimbrell::test_support {

// Visits every table of the page in post-order, each grid bounded to
// maxSlots slots (a run's default unless told) and to the spanned text a
// run allows the page with them; what the visitor throws passes through.
inline void ReadGridTables(std::string_view pageBytes,
                           const std::function<void(GridTable& table)>& visit,
                           std::int64_t maxSlots = RunOptions().maxGridCells,
                           const GridParseSettings& settings = {}) {
  GridPage page{PagePieces(pageBytes), settings};
  const GridBounds bounds{maxSlots, PageSpannedText(pageBytes.size(), maxSlots)};
  while (GridTable* table = page.NextTable(bounds)) visit(*table);
}

// The fields joined as a line of the grid output; no line end.
inline std::string GridLine(std::span<const std::string_view> fields, SeparatorMode mode) {
  std::string line;
  AppendGridLine(line, fields, mode);
  return line;
}

// Every table of the parsed page, in post-order: a line with its width and
// caption, then one comma-style line per row.
inline std::string GridTablesText(GridPage& page) {
  std::string text;
  std::vector<std::string_view> fields;
  const std::int64_t maxSlots = RunOptions().maxGridCells;
  while (GridTable* table = page.NextTable({maxSlots, PageSpannedText(0, maxSlots)})) {
    text += "table " + std::to_string(table->Width()) + " " + table->Caption() + "\n";
    while (table->NextRow(fields)) text += GridLine(fields, SeparatorMode::Comma) + "\n";
  }
  return text;
}

// The same of the page parsed by the settings.
inline std::string GridTablesText(std::string_view pageBytes,
                                  const GridParseSettings& settings = {}) {
  GridPage page{PagePieces(pageBytes), settings};
  return GridTablesText(page);
}

}  // namespace nimbrell::test_support
