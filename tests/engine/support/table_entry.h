#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nimbrell/results_entry.h"

namespace nimbrell::test_support {

// The line of a table's entry in a file of its own, with its caption part.
inline std::string EntryText(std::int64_t rows, std::int64_t columns, const std::string& fileName,
                             std::string_view caption) {
  return EntryLine(TableEntry{
      .rows = rows, .columns = columns, .file = fileName, .caption = std::string(caption)});
}

}  // namespace nimbrell::test_support
