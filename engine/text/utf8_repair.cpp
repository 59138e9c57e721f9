#include "text/utf8_repair.h"

#include "text/byte_scan.h"
#include "text/text.h"

namespace nimbrell {
namespace {

const unsigned char* AsBytes(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

// U+FFFE and U+FFFF: EF BF BE and EF BF BF.
bool IsFffeOrFfff(const unsigned char* p, std::size_t length) {
  return length == 3 && p[0] == 0xEF && p[1] == 0xBF && p[2] >= 0xBE;
}

// The length of the well-formed character at p that the repair keeps, or 0.
std::size_t KeptLength(const unsigned char* p, const unsigned char* end,
                       Noncharacters noncharacters) {
  const std::size_t length = WellFormedUtf8Length(p, end);
  if (noncharacters == Noncharacters::Replaced && IsFffeOrFfff(p, length)) return 0;
  return length;
}

// The length of the maximal ill-formed part at p: its lead byte and every
// continuation byte that could still have belonged to its sequence.
std::size_t MaximalPartLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = *p;
  std::size_t expected = lead >= 0xF0 && lead <= 0xF4   ? 3
                         : lead >= 0xE0 && lead <= 0xEF ? 2
                         : lead >= 0xC2 && lead <= 0xDF ? 1
                                                        : 0;
  unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  std::size_t length = 1;
  while (expected > 0 && p + length < end && p[length] >= low && p[length] <= high) {
    ++length;
    --expected;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

}  // namespace

std::size_t FirstToRepair(std::string_view bytes, Noncharacters noncharacters) {
  const char* const end = bytes.data() + bytes.size();
  const auto wellFormed = static_cast<std::size_t>(FindIllFormed(bytes.data(), end) - bytes.data());
  if (noncharacters == Noncharacters::Kept) return wellFormed;
  // In well-formed UTF-8 "\xEF\xBF" begins a character: U+FFFE and U+FFFF
  // are it followed by 0xBE or 0xBF.
  const std::string_view checked = bytes.substr(0, wellFormed);
  for (std::size_t at = checked.find("\xEF\xBF"); at != std::string_view::npos;
       at = checked.find("\xEF\xBF", at + 2)) {
    if (at + 2 < checked.size() && static_cast<unsigned char>(checked[at + 2]) >= 0xBE) return at;
  }
  return wellFormed;
}

void AppendRepairedUtf8(std::string& out, std::string_view bytes, IllFormedUtf8 parts,
                        Noncharacters noncharacters) {
  const std::size_t first = FirstToRepair(bytes, noncharacters);
  out.append(bytes.substr(0, first));
  const unsigned char* const end = AsBytes(bytes.data() + bytes.size());
  const unsigned char* p = AsBytes(bytes.data() + first);
  const unsigned char* run = p;
  while (p < end) {
    const std::size_t length = KeptLength(p, end, noncharacters);
    if (length != 0) {
      p += length;
      continue;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    AppendUtf8(out, kReplacementCharacter);
    const std::size_t ill = WellFormedUtf8Length(p, end);  // a noncharacter goes whole
    p += ill != 0 ? ill : parts == IllFormedUtf8::EachByte ? 1 : MaximalPartLength(p, end);
    run = p;
  }
  out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
}

std::string RepairedUtf8(std::string_view bytes, IllFormedUtf8 parts, Noncharacters noncharacters) {
  std::string out;
  out.reserve(bytes.size());
  AppendRepairedUtf8(out, bytes, parts, noncharacters);
  return out;
}

}  // namespace nimbrell
