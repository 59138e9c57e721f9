// Which fields a workbook holds as numbers: only those that read back in a
// spreadsheet as the very text they came from.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "output/cell_number.h"

namespace nimbrell {
namespace {

TEST(CellNumber, OnlyCanonicalNumbersOfFifteenDigitsAtMostAreNumbers) {
  const struct {
    std::string field;
    std::optional<double> number;
  } kCases[] = {
      {"0", 0.0},
      {"7", 7.0},
      {"-42", -42.0},
      {"12.5", 12.5},
      {"-0.25", -0.25},
      {"0.001", 0.001},
      {"100", 100.0},
      {"123456789012345", 123456789012345.0},          // 15 digits
      {"0.000123456789012345", 0.000123456789012345},  // leading zeros do not count
      {"1234567890123456", std::nullopt},              // 16 digits
      {"1234567890.123456", std::nullopt},
      {"100000000000000000000", std::nullopt},  // zeros of the integer count
      {"-0", std::nullopt},                     // shown as 0
      {"007", std::nullopt},
      {"1,234", std::nullopt},
      {"12.50", std::nullopt},
      {"12.", std::nullopt},
      {".5", std::nullopt},
      {"1e5", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"-", std::nullopt},
      {"--1", std::nullopt},
      {"", std::nullopt},
      {"0x10", std::nullopt},
      {"١٢", std::nullopt},                                // digits of another script
      {"0." + std::string(400, '0') + "1", std::nullopt},  // beyond a double
  };
  for (const auto& [field, number] : kCases) EXPECT_EQ(CellNumber(field), number) << field;
}

}  // namespace
}  // namespace nimbrell
