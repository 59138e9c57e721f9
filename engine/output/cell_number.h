#pragma once

#include <optional>
#include <string_view>

namespace nimbrell {

// The number a workbook cell holds for a field, or none when the field
// stays text. Only a number written the one canonical way becomes a
// number: an optional minus, an integer part without leading zeros, and an
// optional fraction without trailing zeros, of at most 15 significant
// digits in all. Such a number reads back in a spreadsheet as the very
// text it came from; "007", "1,234", "12.50", "1e5", ".5", "+1" or " 1"
// would not, so they stay text. "-0" stays text too: a spreadsheet shows
// it as 0.
std::optional<double> CellNumber(std::string_view field);

}  // namespace nimbrell
