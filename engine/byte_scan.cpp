#include "byte_scan.h"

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

const char* FindLineEndOrNonAscii(const char* p, const char* end) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = Load16(p);
    // movemask gathers the top bit of each byte: set for every non-ASCII byte.
    const unsigned mask = LineEnds16(bytes) | static_cast<unsigned>(_mm_movemask_epi8(bytes));
    if (mask != 0) return p + __builtin_ctz(mask);
  }
#endif
  while (p < end && !IsLineEnd(static_cast<unsigned char>(*p)) &&
         static_cast<unsigned char>(*p) < 0x80)
    ++p;
  return p;
}

}  // namespace nimbrell
