#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbrell {

// A table's line in the results list: the row count right-aligned in 6
// characters, a blank, the column count right-aligned in 5, " - ", the output
// file's name, then " = " and the caption. A count too wide for its field
// widens the entry.
std::string TableEntry(std::int64_t rows, std::int64_t columns, const std::string& fileName,
                       std::string_view caption);
// The same entry, written over entry (its storage is reused).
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
