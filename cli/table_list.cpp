#include "table_list.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace nimbrell {

std::optional<std::int64_t> ParseCount(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text.front() == '-' || error != std::errc() ||
      end != text.data() + text.size() || value < 1) {
    return std::nullopt;
  }
  return value;
}

namespace {

// "N", "N-M" or "N-".
std::optional<TableNumbers> ParseRun(std::string_view text) {
  const std::size_t dash = text.find('-');
  const auto first = ParseCount(text.substr(0, dash));
  if (!first) return std::nullopt;
  if (dash == std::string_view::npos) return TableNumbers{*first, *first};
  const std::string_view lastText = text.substr(dash + 1);
  if (lastText.empty()) return TableNumbers{*first, INT64_MAX};
  const auto last = ParseCount(lastText);
  if (!last || *last < *first) return std::nullopt;
  return TableNumbers{*first, *last};
}

}  // namespace

std::optional<std::vector<TableNumbers>> ParseTableList(std::string_view text) {
  std::vector<TableNumbers> numbers;
  for (;;) {
    const std::size_t comma = text.find(',');
    const auto run = ParseRun(text.substr(0, comma));
    if (!run) return std::nullopt;
    numbers.push_back(*run);
    if (comma == std::string_view::npos) return numbers;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace nimbrell
