#include "output/cell_text.h"

#include <cstddef>

#include "output/utf16_prefix.h"
#include "text/utf8_repair.h"

namespace nimbrell {

namespace {

constexpr std::size_t kMaxCellUnits = 32767;

}  // namespace

std::string CellText(std::string_view field) {
  const std::string_view cut = field.substr(0, Utf16PrefixLength(field, kMaxCellUnits));
  return RepairedUtf8(cut, IllFormedUtf8::EachByte, Noncharacters::Replaced);
}

bool IsPlainText(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return FirstToRepair(text, Noncharacters::Replaced) == text.size();
}

}  // namespace nimbrell
