#pragma once

#include <charconv>
#include <cstdint>
#include <memory>
#include <stdexcept>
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

// What a table's entry shows.
struct EntryParts {
  std::int64_t rows = 0;
  std::int64_t columns = 0;
  std::string caption;  // "" when the entry has no caption part
};

// The parts of the entry of the table written to fileName, as
// FormatTableEntry or FirstTableEntry made it; throws for any other text.
inline EntryParts PartsOfEntry(const std::string& entry, const std::string& fileName) {
  EntryParts parts;
  std::size_t at = 0;
  const auto count = [&](std::int64_t& value) {
    at = entry.find_first_not_of(' ', at);
    if (at == std::string::npos) throw std::invalid_argument("not an entry: " + entry);
    const auto [end, error] =
        std::from_chars(entry.data() + at, entry.data() + entry.size(), value);
    if (error != std::errc()) throw std::invalid_argument("not an entry: " + entry);
    at = static_cast<std::size_t>(end - entry.data());
  };
  count(parts.rows);
  count(parts.columns);
  const std::string named = " - " + fileName;
  if (entry.compare(at, named.size(), named) != 0) {
    throw std::invalid_argument("not an entry of " + fileName + ": " + entry);
  }
  at += named.size();
  if (at == entry.size()) return parts;
  constexpr std::string_view kBeforeCaption = " = ";
  if (entry.compare(at, kBeforeCaption.size(), kBeforeCaption) != 0) {
    throw std::invalid_argument("not an entry of " + fileName + ": " + entry);
  }
  parts.caption = entry.substr(at + kBeforeCaption.size());
  return parts;
}

}  // namespace nimbrell::test_support
