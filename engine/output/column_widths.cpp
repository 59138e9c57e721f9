#include "output/column_widths.h"

#include <algorithm>

namespace nimbrell {

namespace {

// The code point of the UTF-8 sequence that starts at text[at], and its
// length; a byte that starts none is a character of its own.
char32_t DecodeAt(std::string_view text, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length == 1 || at + length > text.size()) {
    length = 1;
    return lead;
  }
  char32_t code = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      length = 1;
      return lead;
    }
    code = (code << 6) | (next & 0x3F);
  }
  return code;
}

// Columns a character takes: the East Asian wide and fullwidth blocks and
// the emoji take two, combining marks none.
std::uint32_t CharacterWidth(char32_t code) {
  if (code >= 0x0300 && code <= 0x036F) return 0;
  if (code >= 0x200B && code <= 0x200F) return 0;            // zero-width spaces and marks
  const bool wide = (code >= 0x1100 && code <= 0x115F) ||    // Hangul Jamo
                    (code >= 0x2E80 && code <= 0x303E) ||    // CJK radicals, punctuation
                    (code >= 0x3041 && code <= 0x33FF) ||    // kana, CJK compatibility
                    (code >= 0x3400 && code <= 0x4DBF) ||    // CJK extension A
                    (code >= 0x4E00 && code <= 0x9FFF) ||    // CJK ideographs
                    (code >= 0xA000 && code <= 0xA4CF) ||    // Yi
                    (code >= 0xAC00 && code <= 0xD7A3) ||    // Hangul syllables
                    (code >= 0xF900 && code <= 0xFAFF) ||    // CJK compatibility ideographs
                    (code >= 0xFE30 && code <= 0xFE4F) ||    // CJK compatibility forms
                    (code >= 0xFF00 && code <= 0xFF60) ||    // fullwidth forms
                    (code >= 0xFFE0 && code <= 0xFFE6) ||    // fullwidth signs
                    (code >= 0x1F300 && code <= 0x1F64F) ||  // pictographs, emoticons
                    (code >= 0x1F900 && code <= 0x1F9FF) ||  // more pictographs
                    (code >= 0x20000 && code <= 0x3FFFD);    // CJK extensions B on
  return wide ? 2 : 1;
}

}  // namespace

std::uint32_t TextWidth(std::string_view text, std::uint32_t limit) {
  std::uint32_t widest = 0;
  std::uint32_t line = 0;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (static_cast<unsigned char>(c) < 0x80) {
      ++at;
      line = c == '\n' ? 0 : line + 1;
    } else {
      std::size_t length = 1;
      line += CharacterWidth(DecodeAt(text, at, length));
      at += length;
    }
    widest = std::max(widest, line);
    if (widest >= limit) return limit;
  }
  return widest;
}

void ColumnWidths::NoteWider(std::size_t column, std::string_view text, bool bold) {
  if (column >= widths_.size()) widths_.resize(column + 1, 0);
  widths_[column] = std::max(widths_[column], TextWidth(text, kMaxWidth) * Tenths(bold));
}

double ColumnWidths::width(std::size_t column) const {
  if (column >= widths_.size()) return kStandardWidth;
  // A character's room more, so the text does not touch the grid line.
  const double fitted = std::min<double>(widths_[column] / 10.0, kMaxWidth) + 1;
  return std::max(fitted, kStandardWidth);
}

}  // namespace nimbrell
