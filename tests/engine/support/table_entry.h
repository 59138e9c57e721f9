#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "nimbrell/results_entry.h"

namespace nimbrell::test_support {

// A caption as an entry holds it.
inline std::shared_ptr<const std::string> Caption(std::string_view text) {
  return std::make_shared<const std::string>(text);
}

// The line of a table's entry in a file of its own, with its caption part.
inline std::string EntryText(std::int64_t rows, std::int64_t columns, const std::string& fileName,
                             std::string_view caption) {
  return EntryLine(
      TableEntry{.rows = rows, .columns = columns, .file = fileName, .caption = Caption(caption)});
}

}  // namespace nimbrell::test_support
