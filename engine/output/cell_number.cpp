#include "output/cell_number.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace nimbrell {

namespace {

// A spreadsheet keeps 15 significant decimal digits of a number.
constexpr std::size_t kMaxSignificantDigits = 15;
// The longest plain text of a number kept: a normal double's fraction
// has at most 307 leading zeros before its 15 digits.
constexpr std::size_t kMaxPlainLength = 340;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A field read once, its digits copied without separators (and with an
// exponent for a percent) for from_chars; it stops at the first character
// a number could not have there.
class NumberScan {
 public:
  explicit NumberScan(std::string_view field) : field_(field) {}

  std::optional<CellNumberValue> Read() {
    if (Peek() == '-') {
      negative_ = true;
      Put('-');
      ++at_;
    }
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
    if (look_.percent && !PutText("e-2")) return std::nullopt;
    return Value();
  }

 private:
  char Peek() const { return at_ < field_.size() ? field_[at_] : '\0'; }

  bool Put(char c) {
    if (length_ == kMaxPlainLength) return false;
    plain_[length_++] = c;
    return true;
  }

  bool PutText(std::string_view text) {
    for (const char c : text) {
      if (!Put(c)) return false;
    }
    return true;
  }

  bool PutDigit(char c) {
    started_ = started_ || c != '0';
    if (started_) ++significant_;
    return Put(c);
  }

  // "0", or digits from 1 to 9 on, in threes after a comma when the first
  // comma comes within three.
  bool ReadInteger() {
    if (Peek() == '0') {
      ++at_;
      return PutDigit('0') && !IsDigit(Peek()) && Peek() != ',';
    }
    std::size_t run = 0;
    while (IsDigit(Peek())) {
      if (!PutDigit(field_[at_++])) return false;
      ++run;
    }
    if (run == 0) return false;
    if (Peek() != ',') return true;
    if (run > 3) return false;
    look_.grouped = true;
    while (Peek() == ',') {
      ++at_;
      for (int i = 0; i < 3; ++i) {
        if (!IsDigit(Peek()) || !PutDigit(field_[at_++])) return false;
      }
    }
    return !IsDigit(Peek());
  }

  bool ReadFraction() {
    if (Peek() != '.') return true;
    ++at_;
    if (!Put('.')) return false;
    while (IsDigit(Peek())) {
      const char c = field_[at_++];
      if (!PutDigit(c)) return false;
      trailingZero_ = c == '0';
      ++places_;
    }
    return places_ > 0;
  }

  std::optional<CellNumberValue> Value() const {
    double value = 0;
    const auto [end, error] = std::from_chars(plain_, plain_ + length_, value);
    if (error != std::errc() || end != plain_ + length_) return std::nullopt;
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
  char plain_[kMaxPlainLength];  // the first length_ are written
  std::size_t length_ = 0;
  std::size_t significant_ = 0;
  bool started_ = false;
  bool negative_ = false;
  bool trailingZero_ = false;
  std::size_t places_ = 0;  // of the fraction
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
