#include "output/cell_number.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace nimbrell {

namespace {

// A spreadsheet keeps 15 significant decimal digits of a number.
constexpr std::size_t kMaxSignificantDigits = 15;
// The longest text of a number with separators or a percent sign that is
// read: 15 digits and their commas, the fraction's places, sign, period,
// exponent.
constexpr std::size_t kMaxCopiedLength = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A field read once, without copying; it stops at the first character a
// number could not have there.
class NumberScan {
 public:
  explicit NumberScan(std::string_view field) : field_(field) {}

  std::optional<CellNumberValue> Read() {
    negative_ = Peek() == '-';
    if (negative_) ++at_;
    if (!ReadInteger() || !ReadFraction()) return std::nullopt;
    if (Peek() == '%') {
      look_.percent = true;
      ++at_;
    }
    if (at_ != field_.size() || significant_ > kMaxSignificantDigits) return std::nullopt;
    look_.general = !look_.grouped && !look_.percent && !trailingZero_;
    if (!look_.general) {
      if (places_ > kMaxNumberDecimals) return std::nullopt;
      look_.decimals = static_cast<std::uint8_t>(places_);
    }
    return Value();
  }

 private:
  char Peek() const { return at_ < field_.size() ? field_[at_] : '\0'; }

  void TakeDigit() {
    const char c = field_[at_++];
    started_ = started_ || c != '0';
    if (started_) ++significant_;
  }

  // "0", or digits from 1 to 9 on, in threes after a comma when the first
  // comma comes within three.
  bool ReadInteger() {
    if (Peek() == '0') {
      TakeDigit();
      return !IsDigit(Peek()) && Peek() != ',';
    }
    std::size_t run = 0;
    for (; IsDigit(Peek()); ++run) TakeDigit();
    if (run == 0) return false;
    if (Peek() != ',') return true;
    if (run > 3) return false;
    look_.grouped = true;
    while (Peek() == ',') {
      ++at_;
      for (int i = 0; i < 3; ++i) {
        if (!IsDigit(Peek())) return false;
        TakeDigit();
      }
    }
    return !IsDigit(Peek());
  }

  bool ReadFraction() {
    if (Peek() != '.') return true;
    ++at_;
    for (; IsDigit(Peek()); ++places_) {
      trailingZero_ = Peek() == '0';
      TakeDigit();
    }
    return places_ > 0;
  }

  // The number the field writes; one with commas or a percent sign is
  // copied without them first (a percent as an exponent), so that
  // from_chars rounds it once.
  std::optional<CellNumberValue> Value() const {
    std::string_view plain = field_;
    char copy[kMaxCopiedLength];
    if (look_.grouped || look_.percent) {
      if (field_.size() + 2 > kMaxCopiedLength) return std::nullopt;
      std::size_t length = 0;
      for (const char c : field_) {
        if (c != ',' && c != '%') copy[length++] = c;
      }
      if (look_.percent) {
        for (const char c : {'e', '-', '2'}) copy[length++] = c;
      }
      plain = std::string_view(copy, length);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    // "0", "0.00", "0%"; a negative zero would show as 0.
    if (value == 0) {
      if (negative_) return std::nullopt;
      return CellNumberValue{.value = 0, .look = look_};
    }
    // A fraction so small it loses digits (or all of them) keeps its text.
    if (std::fpclassify(value) != FP_NORMAL) return std::nullopt;
    return CellNumberValue{.value = value, .look = look_};
  }

  std::string_view field_;
  std::size_t at_ = 0;
  std::size_t significant_ = 0;
  std::size_t places_ = 0;  // of the fraction
  bool started_ = false;
  bool negative_ = false;
  bool trailingZero_ = false;
  NumberLook look_;
};

}  // namespace

std::string NumberLook::FormatCode() const {
  if (general) return "General";
  std::string code = grouped ? "#,##0" : "0";
  if (decimals > 0) {
    code += '.';
    code.append(decimals, '0');
  }
  if (percent) code += '%';
  return code;
}

std::optional<CellNumberValue> CellNumber(std::string_view field) {
  // Most fields are words: the first character tells.
  if (field.empty() || (!IsDigit(field[0]) && field[0] != '-')) return std::nullopt;
  return NumberScan(field).Read();
}

}  // namespace nimbrell
