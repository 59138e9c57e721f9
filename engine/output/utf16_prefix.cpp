#include "output/utf16_prefix.h"

#include "text/text.h"

namespace nimbrell {

std::size_t Utf16PrefixLength(std::string_view text, std::size_t maxUnits) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  std::size_t pos = 0;
  std::size_t units = 0;
  while (pos < text.size()) {
    const std::size_t length = WellFormedUtf8Length(begin + pos, end);
    const std::size_t step = length == 0 ? 1 : length;
    const std::size_t charUnits = length == 4 ? 2 : 1;
    if (units + charUnits > maxUnits) break;
    units += charUnits;
    pos += step;
  }
  return pos;
}

}  // namespace nimbrell
