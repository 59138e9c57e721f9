#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbrell {

// Writes a table's line in the results list over entry (its storage is
// reused): the row count right-aligned in 6 characters, a blank, the column
// count right-aligned in 5, " - ", the output file's name, then " = " and the
// caption. A count too wide for its field widens the entry.
void FormatTableEntry(std::string& entry, std::int64_t rows, std::int64_t columns,
                      const std::string& fileName, std::string_view caption);
// Makes entry show rows and columns by rewriting its counts in place, when
// it is the entry of fileName and caption and the old and new counts all fit
// their fields; false (entry unchanged) otherwise.
bool UpdateEntryCounts(std::string& entry, std::int64_t rows, std::int64_t columns,
                       std::string_view fileName, std::string_view caption);

// The entry a table gets as soon as its file is open: both counts 0 and no
// caption part.
std::string FirstTableEntry(const std::string& fileName);

}  // namespace nimbrell
