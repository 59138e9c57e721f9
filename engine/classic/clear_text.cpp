#include "classic/clear_text.h"

#include <array>
#include <cmath>
#include <cstring>

#include "text/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nimbrell {
namespace {

// What each byte of canonical UTF-8 becomes in a cleaned text: TAB and the
// codes 32 to 127 stay; other controls and the first byte of every non-ASCII
// character become a blank; continuation bytes are dropped (0).
constexpr std::array<char, 256> MakeBlankingTable() {
  std::array<char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    if (b == '\t' || (b >= 32 && b < 128)) {
      table[b] = static_cast<char>(b);
    } else if (b < 32 || (b & 0xC0) != 0x80) {
      table[b] = ' ';
    } else {
      table[b] = 0;
    }
  }
  return table;
}
constexpr std::array<char, 256> kBlanking = MakeBlankingTable();

// Copies one byte of s from r to w with blanking; returns the new w.
inline std::size_t CopyBlankedByte(char* data, std::size_t r, std::size_t w) {
  const char c = kBlanking[static_cast<unsigned char>(data[r])];
  data[w] = c;
  return w + (c != 0);
}

// Copies [from, to) of s to s[w...] with blanking; returns the new w
// (w <= from). Sixteen bytes that all stay are copied at once.
std::size_t CopyBlanked(std::string& s, std::size_t from, std::size_t to, std::size_t w) {
  char* data = s.data();
  std::size_t r = from;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(31);  // signed: bytes 32 to 127 are greater
  const __m128i tab = _mm_set1_epi8('\t');
  while (to - r >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + r));
    const __m128i stay = _mm_or_si128(_mm_cmpgt_epi8(bytes, below), _mm_cmpeq_epi8(bytes, tab));
    if (_mm_movemask_epi8(stay) == 0xFFFF) {
      // The store lies at or before the bytes just loaded and ends before
      // any byte still to be read.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(data + w), bytes);
      w += 16;
      r += 16;
    } else {
      for (const std::size_t blockEnd = r + 16; r < blockEnd; ++r) w = CopyBlankedByte(data, r, w);
    }
  }
#endif
  for (; r < to; ++r) w = CopyBlankedByte(data, r, w);
  return w;
}

// Step 1: every "<" that has a ">" after it starts a tag that runs to the
// first such ">"; the search goes on after the removed tag. A "<" without a
// ">" after it ends the search: no later "<" has one either.
void RemoveTags(std::string& s) {
  const std::string_view view(s);
  std::size_t r = 0, w = 0;
  while (true) {
    const std::size_t lt = FindByte(view, r, '<');
    if (lt == kNotFound) break;
    const std::size_t gt = FindByte(view, lt + 1, '>');
    if (gt == kNotFound) break;
    std::memmove(s.data() + w, s.data() + r, lt - r);
    w += lt - r;
    r = gt + 1;
  }
  if (r == w) return;  // nothing removed
  std::memmove(s.data() + w, s.data() + r, s.size() - r);
  s.resize(w + s.size() - r);
}

// Steps 2 and 3: every "&" that has a ";" after it starts an entity that runs
// to the first such ";" and becomes one character; then blanking. An "&"
// without a ";" after it ends the search, as in step 1.
void DecodeEntitiesAndBlank(std::string& s) {
  const std::string_view view(s);
  std::size_t r = 0, w = 0;
  while (true) {
    const std::size_t amp = FindByte(view, r, '&');
    if (amp == kNotFound) break;
    const std::size_t semicolon = FindByte(view, amp + 1, ';');
    if (semicolon == kNotFound) break;
    w = CopyBlanked(s, r, amp, w);
    const char32_t decoded = DecodeEntity(view.substr(amp + 1, semicolon - amp - 1));
    s[w++] = decoded < 128 ? kBlanking[decoded] : ' ';
    r = semicolon + 1;
  }
  w = CopyBlanked(s, r, s.size(), w);
  s.resize(w);
}

}  // namespace

void ClearTextInPlace(std::string& text) {
  RemoveTags(text);
  DecodeEntitiesAndBlank(text);
}

char32_t DecodeEntity(std::string_view entityName) {
  struct Named {
    std::string_view name;
    char32_t character;
  };
  static constexpr Named kNamed[] = {
      {"nbsp", U' '}, {"lt", U'<'},          {"gt", U'>'},        {"amp", U'&'},
      {"quot", U'"'}, {"emdash", U'\u2014'}, {"copy", U'\u00A9'}, {"reg", U'\u00AE'},
  };
  for (const Named& entry : kNamed) {
    if (entityName == entry.name) return entry.character;
  }
  const double value = NumberPrefix(entityName);
  if (value > 133 && value < 256) {
    const double code = std::nearbyint(value);  // halfway goes to the even neighbour
    // 255.5 and above round to 256, which is no character: a blank like any
    // other unknown name.
    if (code < 256) return Windows1252ToUnicode(static_cast<unsigned char>(code));
  }
  return U' ';
}

}  // namespace nimbrell
