#include "byte_scan.h"

#include <cstddef>

#include "text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nimbrell {
namespace {

constexpr bool IsLineEnd(unsigned char c) { return c == '\n' || c == '\r'; }

#if defined(__SSE2__)
// One bit per byte of the 16 at p that is CR or LF.
unsigned LineEnds16(__m128i bytes) {
  const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
  return static_cast<unsigned>(_mm_movemask_epi8(ends));
}

__m128i Load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

}  // namespace

const char* FindLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    const unsigned mask = LineEnds16(Load16(p));
    if (mask != 0) return p + __builtin_ctz(mask);
  }
#endif
  while (p < end && !IsLineEnd(static_cast<unsigned char>(*p))) ++p;
  return p;
}

const char* FindLineEndOrIllFormed(const char* p, const char* end) {
  const auto at = [](const char* q) { return reinterpret_cast<const unsigned char*>(q); };
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i bytes = Load16(p);
    const unsigned lineEnds = LineEnds16(bytes);
    unsigned mask = lineEnds | static_cast<unsigned>(_mm_movemask_epi8(bytes));
    std::size_t next = 16;  // where the next sixteen bytes begin
    // Each sequence among the sixteen bytes in turn; one that runs past
    // them moves the next sixteen on.
    while (mask != 0) {
      const auto i = static_cast<std::size_t>(__builtin_ctz(mask));
      if ((lineEnds >> i) & 1) return p + i;
      const std::size_t length = WellFormedUtf8Length(at(p + i), at(end));
      if (length == 0) return p + i;
      next = i + length;
      if (next >= 16) break;
      mask &= ~0u << next;
      next = 16;
    }
    p += next;
  }
#endif
  while (p < end) {
    const unsigned char c = *at(p);
    if (IsLineEnd(c)) return p;
    const std::size_t length = c < 0x80 ? 1 : WellFormedUtf8Length(at(p), at(end));
    if (length == 0) return p;
    p += length;
  }
  return p;
}

}  // namespace nimbrell
