/*
 * Walks the bytes once, turning single bytes directly and lead and trail pairs through a table
 * lookup into UTF-8. No state outlives a call, so a character split between two calls is not
 * joined.
 */
#include "grid/shift_jis_decoder.h"

#include "lexbor/encoding/multi.h"
#include "text/text.h"

namespace nimbrell {
namespace {

constexpr std::size_t kIndexSize =
    sizeof(lxb_encoding_multi_jis0208_map) / sizeof(lxb_encoding_multi_jis0208_map[0]);

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The character a lead and a trail byte make, or 0 when they make none.
char32_t PairToChar(unsigned char lead, unsigned char trail) {
  if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC))) return 0;
  // 0x7F is no trail byte, so the trails after it move down one: 0x7E gives 62, 0x80 gives 63.
  const unsigned offset = trail < 0x7F ? 0x40 : 0x41;
  // Closes the gap between the two lead ranges: 0x9F gives row 30, 0xE0 row 31.
  const unsigned leadOffset = lead < 0xA0 ? 0x81 : 0xC1;
  // For 0x88 0x9F: 7 * 188 + 159 - 65 = 1410.
  const std::size_t pointer = (lead - leadOffset) * 188 + trail - offset;
  // The rows the index leaves to private use.
  if (pointer >= 8836 && pointer <= 10715) return static_cast<char32_t>(0xE000 - 8836 + pointer);
  if (pointer >= kIndexSize) return 0;
  const lxb_codepoint_t c = lxb_encoding_multi_jis0208_map[pointer];
  return c == LXB_ENCODING_ERROR_CODEPOINT ? 0 : static_cast<char32_t>(c);
}

}  // namespace

std::string DecodeShiftJis(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char b = static_cast<unsigned char>(bytes[i++]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else if (b == 0x80 || (b >= 0xA1 && b <= 0xDF)) {
      AppendUtf8(out, b == 0x80 ? char32_t{0x80} : char32_t{0xFF61} - 0xA1 + b);
    } else if (!IsLead(b) || i == bytes.size()) {
      // A lead that is the last byte ends here too, which keeps the trail read below in bounds.
      AppendUtf8(out, kReplacementCharacter);
    } else {
      const unsigned char trail = static_cast<unsigned char>(bytes[i++]);
      const char32_t c = PairToChar(b, trail);
      if (c == 0 && trail < 0x80) --i;  // an ASCII trail is read again on its own
      AppendUtf8(out, c == 0 ? kReplacementCharacter : c);
    }
  }
  return out;
}

}  // namespace nimbrell
