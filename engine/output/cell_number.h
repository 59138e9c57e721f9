#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrell {

// How a number cell shows its value: with the spreadsheet's General look,
// or with a number format of `decimals` places, thousands separators and a
// percent sign as the field had them.
struct NumberLook {
  bool general = true;
  bool grouped = false;  // "#,##0"
  bool percent = false;  // the value is a hundredth of the digits, "0%"
  std::uint8_t decimals = 0;

  // The format's code, "0.00", "#,##0.0", "0%"; "General" for general.
  std::string FormatCode() const;
  friend bool operator==(const NumberLook&, const NumberLook&) = default;
};

struct CellNumberValue {
  double value = 0;
  NumberLook look;
  friend bool operator==(const CellNumberValue&, const CellNumberValue&) = default;
};

// The most places a number format is given: with 15 significant digits,
// more would be a fraction's leading zeros.
constexpr std::uint8_t kMaxNumberDecimals = 15;

// The number a workbook cell holds for a field, and its look, or none when
// the field stays text: a field becomes a number only when a spreadsheet
// shows that number, in that look, as the very text of the field. That is
// an optional minus, an integer part without leading zeros ("0" or
// [1-9][0-9]*, or grouped by commas in threes: "1,234"), an optional
// fraction after a period, an optional "%", of at most 15 significant
// digits in all. The General look serves one written the one canonical way
// (no grouping, no percent, no trailing zero of a fraction: "12.5"); any
// other gets a format ("2.10" is 2.1 shown "0.00", "12.5%" is 0.125 shown
// "0.0%"). Stay text: "007", "+1", " 1", "1e5", "1,23", "1234,567", ".5",
// "5." (a trailing period reads as punctuation more than a number), and
// "-0" or "-0.00" (a spreadsheet shows them without the minus).
std::optional<CellNumberValue> CellNumber(std::string_view field);

}  // namespace nimbrell
