#include "output/cell_number.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace nimbrell {

namespace {

// A spreadsheet keeps 15 significant decimal digits of a number.
constexpr std::size_t kMaxSignificantDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from pos on; returns the position past them.
std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Whether the text (without its sign) is 0 or [1-9][0-9]*, then optionally
// a period and digits that do not end in 0.
bool IsCanonical(std::string_view digits) {
  if (digits.empty() || !IsDigit(digits[0])) return false;
  const std::size_t integerEnd = digits[0] == '0' ? 1 : SkipDigits(digits, 0);
  if (integerEnd == digits.size()) return true;
  if (digits[integerEnd] != '.') return false;
  const std::size_t fractionEnd = SkipDigits(digits, integerEnd + 1);
  return fractionEnd == digits.size() && fractionEnd > integerEnd + 1 && digits.back() != '0';
}

// Digits from the first that is not 0 on (those of the integer part count
// even when they are zeros: 100 keeps three).
std::size_t SignificantDigits(std::string_view digits) {
  std::size_t count = 0;
  bool started = false;
  for (const char c : digits) {
    if (!IsDigit(c)) continue;
    started = started || c != '0';
    if (started) ++count;
  }
  return count;
}

}  // namespace

std::optional<double> CellNumber(std::string_view field) {
  const bool negative = !field.empty() && field[0] == '-';
  const std::string_view digits = negative ? field.substr(1) : field;
  if (!IsCanonical(digits) || SignificantDigits(digits) > kMaxSignificantDigits) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  if (value == 0) {
    // "0" itself; "-0" would show as 0.
    if (negative) return std::nullopt;
    return value;
  }
  // A fraction so small it loses digits (or all of them) keeps its text.
  if (std::fpclassify(value) != FP_NORMAL) return std::nullopt;
  return value;
}

}  // namespace nimbrell
