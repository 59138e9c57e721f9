#pragma once

// ASCII whitespace as HTML counts it: between attributes, around a span's
// number, in the encoding prescan, and in the text between table rows.

namespace nimbrell {

// TAB, LF, FF, CR and SPACE.
constexpr bool IsHtmlWhitespace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

}  // namespace nimbrell
