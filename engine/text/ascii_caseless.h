#pragma once

// ASCII letters compared without regard to case, every other byte exactly:
// how tags, attribute names, charset labels, URL schemes and file
// extensions are matched. EqualsCaseless, for the front ends too, is
// declared in nimbrell/front_end.h.

#include <cstddef>
#include <string_view>

#include "nimbrell/front_end.h"

namespace nimbrell {

// The byte with an ASCII upper-case letter made lower case.
constexpr unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Whether the byte is the ASCII letter `lower` (given in lower case) in
// either case: one OR, for the scan that looks at every "<" of a page.
constexpr bool IsCaselessLetter(char c, char lower) {
  return (static_cast<unsigned char>(c) | 0x20) == static_cast<unsigned char>(lower);
}

// Whether pattern stands at text[at], compared caselessly. Inline: every
// candidate of every tag search is checked with it.
inline bool MatchesCaseless(std::string_view text, std::size_t at, std::string_view pattern) {
  if (at > text.size() || text.size() - at < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (FoldAscii(static_cast<unsigned char>(text[at + i])) !=
        FoldAscii(static_cast<unsigned char>(pattern[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace nimbrell
