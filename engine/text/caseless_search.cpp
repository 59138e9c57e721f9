// FindCaseless: the search every tag of the rules goes through.
//
// A tag pattern's first byte is nearly always "<", which pages are full of,
// so stopping at every "<" and comparing costs a call per tag. The search
// tests two bytes of the pattern at once instead, the first and a letter
// further on ("<" and "D" of "</TD>"), sixteen text positions at a time, and
// compares the whole pattern only where both agree.

#include <cstring>

#include "text/ascii_caseless.h"
#include "text/caseless_search.h"
#include "text/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nimbrell {
namespace {

constexpr bool IsAsciiLetter(unsigned char c) { return FoldAscii(c) >= 'a' && FoldAscii(c) <= 'z'; }

// The second byte the search tests: the pattern's last letter after its
// first byte, else its last byte.
std::size_t ProbeIndex(std::string_view pattern) {
  for (std::size_t i = pattern.size() - 1; i > 0; --i) {
    if (IsAsciiLetter(static_cast<unsigned char>(pattern[i]))) return i;
  }
  return pattern.size() - 1;
}

// Compares text bytes with one pattern byte: a letter in either case, any
// other byte exactly. A letter folds to lower case by setting bit 5, which
// no byte outside the letter's two cases maps onto the lower-case letter.
// The fold is 0x20 for a letter and 0 for any other byte, so that one test
// without a branch serves both.
class ByteTest {
 public:
  explicit ByteTest(char c)
      : fold_(IsAsciiLetter(static_cast<unsigned char>(c)) ? 0x20 : 0),
        value_(FoldAscii(static_cast<unsigned char>(c)))
#if defined(__SSE2__)
        ,
        folds_(_mm_set1_epi8(static_cast<char>(fold_))),
        values_(_mm_set1_epi8(static_cast<char>(value_)))
#endif
  {
  }

  bool Matches(char c) const { return (static_cast<unsigned char>(c) | fold_) == value_; }

#if defined(__SSE2__)
  // One bit per byte of the 16 at p: 0xFF where it matches.
  __m128i Matches16(const char* p) const {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_cmpeq_epi8(_mm_or_si128(bytes, folds_), values_);
  }
#endif

 private:
  unsigned char fold_;
  unsigned char value_;
#if defined(__SSE2__)
  __m128i folds_;
  __m128i values_;
#endif
};

}  // namespace

std::size_t FindCaseless(std::string_view text, std::size_t from, std::string_view pattern) {
  if (pattern.empty()) return from < text.size() ? from : kNotFound;
  if (from >= text.size() || text.size() - from < pattern.size()) return kNotFound;
  const std::size_t last = text.size() - pattern.size();  // the last place a match can begin
  if (pattern.size() == 1 && !IsAsciiLetter(static_cast<unsigned char>(pattern[0]))) {
    return FindByte(text, from, pattern[0]);
  }
  const std::size_t probe = ProbeIndex(pattern);
  const ByteTest first(pattern[0]);
  const ByteTest second(pattern[probe]);
  const char* const data = text.data();
  std::size_t at = from;
#if defined(__SSE2__)
  // Positions at to at + 15 at once, while the second probe's 16 bytes lie
  // within the text.
  while (at + probe + 16 <= text.size() && at <= last) {
    const __m128i both =
        _mm_and_si128(first.Matches16(data + at), second.Matches16(data + at + probe));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0; mask &= mask - 1) {
      const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(mask));
      if (candidate > last) return kNotFound;
      if (MatchesCaseless(text, candidate, pattern)) return candidate;
    }
    at += 16;
  }
#endif
  for (; at <= last; ++at) {
    if (first.Matches(data[at]) && second.Matches(data[at + probe]) &&
        MatchesCaseless(text, at, pattern)) {
      return at;
    }
  }
  return kNotFound;
}

}  // namespace nimbrell
