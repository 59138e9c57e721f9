#include "text/byte_scan.h"

#include <cstddef>

#include "text/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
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

namespace {

const unsigned char* AsBytes(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

// The scans below stop at the first byte that does not begin a well-formed
// UTF-8 sequence, and, when kAtLineEnds, at the first CR or LF too.

#if defined(__SSE2__)
// One step of a scan over the sixteen bytes at p, sequence by sequence:
// sets found and returns true when the answer lies among them, else sets
// next to where the next step begins (past a sequence that runs on beyond
// the sixteen bytes).
template <bool kAtLineEnds>
bool StepBySequence(const char* p, const char* end, const char*& found, const char*& next) {
  const __m128i bytes = Load16(p);
  const unsigned lineEnds = kAtLineEnds ? LineEnds16(bytes) : 0;
  unsigned mask = lineEnds | static_cast<unsigned>(_mm_movemask_epi8(bytes));
  next = p + 16;
  while (mask != 0) {
    const auto i = static_cast<std::size_t>(__builtin_ctz(mask));
    found = p + i;
    if ((lineEnds >> i) & 1) return true;
    const std::size_t length = WellFormedUtf8Length(AsBytes(p + i), AsBytes(end));
    if (length == 0) return true;
    if (i + length >= 16) {
      next = p + i + length;
      return false;
    }
    mask &= ~0u << (i + length);
  }
  return false;
}
#endif

// The bytes after the SSE2 part: one sequence at a time.
template <bool kAtLineEnds>
const char* FinishBySequence(const char* p, const char* end) {
  while (p < end) {
    const unsigned char c = *AsBytes(p);
    if (kAtLineEnds && IsLineEnd(c)) return p;
    const std::size_t length = c < 0x80 ? 1 : WellFormedUtf8Length(AsBytes(p), AsBytes(end));
    if (length == 0) return p;
    p += length;
  }
  return p;
}

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define NIMBRELL_UTF8_BLOCKS 1

// Sixteen bytes of UTF-8 checked at once, by table lookups on the high and
// low halves of each byte and of the byte before it (the method of Keiser
// and Lemire, "Validating UTF-8 in less than one instruction per byte").
// The bytes before the sixteen count as ASCII, so the first byte must begin
// a sequence; a sequence that the end of the sixteen cuts is not an error.
// Returns a nonzero byte wherever an error shows.
__attribute__((target("ssse3"))) __m128i Utf8Errors(__m128i input) {
  constexpr char kTooShort = 1 << 0;   // a lead byte not followed by a continuation byte
  constexpr char kTooLong = 1 << 1;    // ASCII followed by a continuation byte
  constexpr char kOverlong3 = 1 << 2;  // E0 80..9F
  constexpr char kTooLarge = 1 << 3;   // F4 90..BF, F5..FF
  constexpr char kSurrogate = 1 << 4;  // ED A0..BF
  constexpr char kOverlong2 = 1 << 5;  // C0, C1
  constexpr char kTooLarge1000 = 1 << 6;
  constexpr char kOverlong4 = 1 << 6;                    // F0 80..8F
  constexpr char kTwoConts = static_cast<char>(1 << 7);  // two continuation bytes in a row
  constexpr char kCarry = kTooShort | kTooLong | kTwoConts;

  const __m128i byte1High = _mm_setr_epi8(
      kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts,
      kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
      kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
  const __m128i byte1Low = _mm_setr_epi8(
      kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
      kCarry | kTooLarge, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
      kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
      kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
      kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
      kCarry | kTooLarge | kTooLarge1000 | kSurrogate, kCarry | kTooLarge | kTooLarge1000,
      kCarry | kTooLarge | kTooLarge1000);
  const __m128i byte2High = _mm_setr_epi8(
      kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
      kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
      kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
      kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
      kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort,
      kTooShort);

  const __m128i low4 = _mm_set1_epi8(0x0F);
  const __m128i prev1 = _mm_slli_si128(input, 1);
  const __m128i special = _mm_and_si128(
      _mm_and_si128(_mm_shuffle_epi8(byte1High, _mm_and_si128(_mm_srli_epi16(prev1, 4), low4)),
                    _mm_shuffle_epi8(byte1Low, _mm_and_si128(prev1, low4))),
      _mm_shuffle_epi8(byte2High, _mm_and_si128(_mm_srli_epi16(input, 4), low4)));
  // The third and fourth bytes of longer sequences must be continuation
  // bytes (there, kTwoConts is no error).
  const __m128i third =
      _mm_subs_epu8(_mm_slli_si128(input, 2), _mm_set1_epi8(static_cast<char>(0xE0 - 0x80)));
  const __m128i fourth =
      _mm_subs_epu8(_mm_slli_si128(input, 3), _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)));
  const __m128i must23 =
      _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
  return _mm_xor_si128(must23, special);
}

// How many of the last bytes of sixteen well-formed ones belong to a
// sequence that runs on past them.
std::size_t CutTail(const char* p) {
  const unsigned char* const b = AsBytes(p);
  if (b[15] >= 0xC0) return 1;
  if (b[14] >= 0xE0) return 2;
  if (b[13] >= 0xF0) return 3;
  return 0;
}

// A scan sixteen bytes at a time: text without a line end or an ill-formed
// sequence, however many characters it has, costs one check. Sixteen bytes
// with an error are gone through sequence by sequence.
template <bool kAtLineEnds>
__attribute__((target("ssse3"))) const char* ScanByBlocks(const char* p, const char* end) {
  while (end - p >= 16) {
    const __m128i input = Load16(p);
    const unsigned lineEnds = kAtLineEnds ? LineEnds16(input) : 0;
    if (_mm_movemask_epi8(input) == 0) {  // ASCII
      if (lineEnds != 0) return p + __builtin_ctz(lineEnds);
      p += 16;
      continue;
    }
    const __m128i errors = Utf8Errors(input);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(errors, _mm_setzero_si128())) != 0xFFFF) {
      const char* found = nullptr;
      const char* next = nullptr;
      if (StepBySequence<kAtLineEnds>(p, end, found, next)) return found;
      p = next;
      continue;
    }
    // No sequence runs across a line end without an error there.
    if (lineEnds != 0) return p + __builtin_ctz(lineEnds);
    p += 16 - CutTail(p);
  }
  return FinishBySequence<kAtLineEnds>(p, end);
}

bool CanScanByBlocks() {
  static const bool can = __builtin_cpu_supports("ssse3");
  return can;
}
#endif

template <bool kAtLineEnds>
const char* ScanBySequence(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const char* found = nullptr;
    const char* next = nullptr;
    if (StepBySequence<kAtLineEnds>(p, end, found, next)) return found;
    p = next;
  }
#endif
  return FinishBySequence<kAtLineEnds>(p, end);
}

template <bool kAtLineEnds>
const char* Scan(const char* p, const char* end) {
#if defined(NIMBRELL_UTF8_BLOCKS)
  if (CanScanByBlocks()) return ScanByBlocks<kAtLineEnds>(p, end);
#endif
  return ScanBySequence<kAtLineEnds>(p, end);
}

}  // namespace

const char* FindLineEndOrIllFormed(const char* p, const char* end) { return Scan<true>(p, end); }

const char* FindIllFormed(const char* p, const char* end) { return Scan<false>(p, end); }

}  // namespace nimbrell
