#include "output/cell_text.h"

#include <cstddef>
#include <utility>

#include "output/utf16_prefix.h"
#include "text/utf8_repair.h"

namespace nimbrell {

namespace {

constexpr std::size_t kMaxCellUnits = 32767;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The controls the library writes as "_xHHHH_" (TAB and LF stay as they are).
bool LibraryEscapes(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x01 && byte < 0x20 && c != '\t' && c != '\n';
}

// Whether an "_xHHHH" begins at pos that a spreadsheet would read as a
// code: one ended by "_", or by a control, which the library writes as a
// code beginning with "_".
bool BeginsCode(std::string_view text, std::size_t pos) {
  if (text.size() - pos < 7 || text[pos] != '_' || text[pos + 1] != 'x') return false;
  for (std::size_t i = pos + 2; i < pos + 6; ++i) {
    if (!IsHexDigit(text[i])) return false;
  }
  return text[pos + 6] == '_' || LibraryEscapes(text[pos + 6]);
}

// A spreadsheet reads "_xHHHH_" in a cell as the character U+HHHH, and the
// library writes the text as it is but for controls: the "_" of such a
// text is written as the code of "_" itself, "_x005F_", so that it reads
// back as it was. The text stays within a cell's limit, cut before an
// escape rather than in it.
std::string EscapeCodes(std::string text) {
  constexpr std::string_view kUnderscore = "_x005F";
  std::size_t pos = text.find("_x");
  if (pos == std::string::npos) return text;
  std::string escaped;
  std::size_t done = 0;
  for (; pos != std::string::npos; pos = text.find("_x", pos + 1)) {
    if (!BeginsCode(text, pos)) continue;
    escaped.append(text, done, pos - done);
    escaped.append(kUnderscore);
    done = pos;  // the "_" stays: "_x005F" + "_xHHHH_"
  }
  escaped.append(text, done);
  std::size_t keep = Utf16PrefixLength(escaped, kMaxCellUnits);
  const std::size_t code = escaped.rfind(kUnderscore, keep);
  if (keep < escaped.size() && code != std::string::npos && keep <= code + kUnderscore.size()) {
    keep = code;
  }
  escaped.resize(keep);
  return escaped;
}

}  // namespace

std::string CellText(std::string_view field) {
  // No byte makes more than one UTF-16 unit, so a field of no more bytes
  // than a cell takes units is whole without counting them.
  const std::string_view cut = field.size() <= kMaxCellUnits
                                   ? field
                                   : field.substr(0, Utf16PrefixLength(field, kMaxCellUnits));
  return EscapeCodes(RepairedUtf8(cut, IllFormedUtf8::EachByte, Noncharacters::Replaced));
}

bool IsPlainText(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return FirstToRepair(text, Noncharacters::Replaced) == text.size();
}

}  // namespace nimbrell
