#include "output/cell_text.h"

#include <cstddef>

#include "output/utf16_prefix.h"
#include "text/text.h"

namespace nimbrell {

namespace {

constexpr std::size_t kMaxCellUnits = 32767;

// Length of the character at pos when XML takes it, else 0.
std::size_t XmlCharLength(std::string_view text, std::size_t pos) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t length = WellFormedUtf8Length(begin + pos, begin + text.size());
  // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
  if (length == 3 && begin[pos] == 0xEF && begin[pos + 1] == 0xBF && begin[pos + 2] >= 0xBE) {
    return 0;
  }
  return length;
}

}  // namespace

std::string CellText(std::string_view field) {
  const std::string_view cut = field.substr(0, Utf16PrefixLength(field, kMaxCellUnits));
  std::string text;
  text.reserve(cut.size());
  std::size_t runStart = 0;
  std::size_t pos = 0;
  while (pos < cut.size()) {
    const std::size_t length = XmlCharLength(cut, pos);
    if (length != 0) {
      pos += length;
      continue;
    }
    text.append(cut.substr(runStart, pos - runStart));
    AppendUtf8(text, kReplacementCharacter);
    // A non-character is skipped whole; a stray byte alone.
    pos += cut.substr(pos, 3) == "\xEF\xBF\xBE" || cut.substr(pos, 3) == "\xEF\xBF\xBF" ? 3 : 1;
    runStart = pos;
  }
  text.append(cut.substr(runStart));
  return text;
}

bool IsPlainText(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    const std::size_t length = XmlCharLength(text, pos);
    if (length == 0 || byte < 0x20 || byte == 0x7F) return false;
    pos += length;
  }
  return true;
}

}  // namespace nimbrell
