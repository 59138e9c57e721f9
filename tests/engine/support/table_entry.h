#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "table/results_entry.h"

namespace nimbrell::test_support {

// A table's entry in the results list, made afresh.
inline std::string TableEntry(std::int64_t rows, std::int64_t columns, const std::string& fileName,
                              std::string_view caption) {
  std::string entry;
  FormatTableEntry(entry, rows, columns, fileName, caption);
  return entry;
}

}  // namespace nimbrell::test_support
