// Which fields a workbook holds as numbers, and in which look: only those
// that a spreadsheet shows, in that look, as the very text they came from.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "output/cell_number.h"

namespace nimbrell {
namespace {

// The look a field's number is shown with; "" for a field that stays text.
std::string LookOf(const std::string& field) {
  const auto number = CellNumber(field);
  return number ? number->look.FormatCode() : "";
}

TEST(CellNumber, NumbersAreShownAsTheirTextAndTheRestStaysText) {
  const struct {
    std::string field;
    std::optional<double> number;
    std::string look;  // the format's code; "" for text
  } kCases[] = {
      // Written the canonical way: the General look shows them.
      {"0", 0.0, "General"},
      {"7", 7.0, "General"},
      {"-42", -42.0, "General"},
      {"12.5", 12.5, "General"},
      {"-0.25", -0.25, "General"},
      {"0.001", 0.001, "General"},
      {"100", 100.0, "General"},
      {"123456789012345", 123456789012345.0, "General"},          // 15 digits
      {"0.000123456789012345", 0.000123456789012345, "General"},  // leading zeros do not count
      // Trailing zeros, separators and percent signs: a format shows them.
      {"2.10", 2.1, "0.00"},
      {"0.30", 0.3, "0.00"},
      {"1.00", 1.0, "0.00"},
      {"19.0", 19.0, "0.0"},
      {"0.0", 0.0, "0.0"},
      {"-7.50", -7.5, "0.00"},
      {"1,234", 1234.0, "#,##0"},
      {"-1,234.50", -1234.5, "#,##0.00"},
      {"12,345,678.9", 12345678.9, "#,##0.0"},
      {"999,999", 999999.0, "#,##0"},
      {"12%", 0.12, "0%"},
      {"12.5%", 0.125, "0.0%"},
      {"-3.20%", -0.032, "0.00%"},
      {"0%", 0.0, "0%"},
      {"1,000%", 10.0, "#,##0%"},
      {"1.000000000000000", std::nullopt, ""},   // 16 digits, zeros or not
      {"0.0000000000000010", std::nullopt, ""},  // more places than a format is given
      {"0.000000000000010", 1e-14, "0.000000000000000"},
      // What a number would show otherwise stays text.
      {"1234567890123456", std::nullopt, ""},  // 16 digits
      {"1234567890.123456", std::nullopt, ""},
      {"100000000000000000000", std::nullopt, ""},  // zeros of the integer count
      {"-0", std::nullopt, ""},                     // shown as 0
      {"-0.00", std::nullopt, ""},
      {"-0%", std::nullopt, ""},
      {"007", std::nullopt, ""},
      {"00123", std::nullopt, ""},
      {"0,123", std::nullopt, ""},
      {"1,23", std::nullopt, ""},
      {"1234,567", std::nullopt, ""},
      {"1,2345", std::nullopt, ""},
      {"1,234,56", std::nullopt, ""},
      {",123", std::nullopt, ""},
      {"1,", std::nullopt, ""},
      {"1.234,5", std::nullopt, ""},
      {"12.", std::nullopt, ""},
      {".5", std::nullopt, ""},
      {"1e5", std::nullopt, ""},
      {"+1", std::nullopt, ""},
      {" 1", std::nullopt, ""},
      {"1 ", std::nullopt, ""},
      {"12 %", std::nullopt, ""},
      {"%", std::nullopt, ""},
      {"12%%", std::nullopt, ""},
      {"-", std::nullopt, ""},
      {"--1", std::nullopt, ""},
      {"", std::nullopt, ""},
      {"0x10", std::nullopt, ""},
      {"12kg", std::nullopt, ""},
      {"2027-01-03", std::nullopt, ""},  // dates and times stay text
      {"12:30", std::nullopt, ""},
      {"١٢", std::nullopt, ""},                                // digits of another script
      {"0." + std::string(400, '0') + "1", std::nullopt, ""},  // beyond a double
  };
  for (const auto& [field, number, look] : kCases) {
    const auto cell = CellNumber(field);
    EXPECT_EQ(cell.has_value(), number.has_value()) << field;
    if (cell && number) {
      EXPECT_EQ(cell->value, *number) << field;
    }
    EXPECT_EQ(LookOf(field), look) << field;
  }
}

}  // namespace
}  // namespace nimbrell
