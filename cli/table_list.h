#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "nimbrell/convert.h"

namespace nimbrell {

// A whole number from 1 up, in decimal, and nothing else: a table number, a
// least count of rows or columns, a cell limit. Nothing when the text is no
// such number or too large for 64 bits.
std::optional<std::int64_t> ParseCount(std::string_view text);

// The table numbers of --tables: numbers and runs of them, separated by
// commas ("2,5-7"); a run may leave its end open ("9-": 9 and every table
// after it). Numbers are whole, from 1 up, and a run's first is not above
// its last. Nothing when the text is no such list.
std::optional<std::vector<TableNumbers>> ParseTableList(std::string_view text);

}  // namespace nimbrell
