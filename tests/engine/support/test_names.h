#pragma once

// Readable names for test cases and parameters, so that CTest and GoogleTest
// list "Cases/ExtractionRules.GiveTheseLines/a_row_without_cells_is_an_empty_line"
// instead of the bytes of a parameter.

#include <cctype>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "nimbrell/convert.h"

namespace nimbrell {

namespace test_support {

inline const char* ModeName(SeparatorMode mode) {
  switch (mode) {
    case SeparatorMode::Tab: return "Tab";
    case SeparatorMode::Comma: return "Comma";
    case SeparatorMode::CommaAllQuote: return "CommaAllQuote";
    case SeparatorMode::CommaAlphaQuote: return "CommaAlphaQuote";
  }
  return "?";
}

// A test name made of the description: letters and digits kept, every run
// of other characters one "_". GoogleTest allows nothing else in a name.
inline std::string CaseName(std::string_view description) {
  std::string name;
  for (unsigned char c : description) {
    if (std::isalnum(c) && c < 0x80) {
      name.push_back(static_cast<char>(c));
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// The case's number, then its description as a name: "07_amp_lt". For cases
// whose description alone may be empty or repeat.
inline std::string NumberedCaseName(std::size_t index, std::string_view description) {
  std::string name = std::to_string(index);
  if (index < 10) name.insert(name.begin(), '0');
  const std::string rest = CaseName(description);
  if (!rest.empty()) name.append("_").append(rest);
  return name;
}

}  // namespace test_support

// Names the mode in GoogleTest's messages.
inline void PrintTo(SeparatorMode mode, std::ostream* out) { *out << test_support::ModeName(mode); }

}  // namespace nimbrell
