#pragma once

// Text primitives of the engine.
//
// Inside the engine a document is canonical UTF-8: every input character,
// whether it came as a well-formed UTF-8 sequence or as a single
// Windows-1252 byte, is held as the UTF-8 encoding of its code point (see
// document.cpp). All the patterns the engine searches for are ASCII, and an
// ASCII byte is always a character of its own, so searches run on bytes and
// every position they find is a character boundary. Only where the rules
// step over "one character" (past the end of "<TR", "</TR" or "</TABLE") or
// count characters does the engine look at the UTF-8 lead byte.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nimbrell {

inline constexpr std::size_t kNotFound = std::string_view::npos;

// What stands for bytes or code units that form no character: U+FFFD.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The byte order mark in UTF-8 (U+FEFF): what a page may begin with and a
// table's file does with --bom.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Byte length of the canonical UTF-8 character whose first byte is lead.
constexpr std::size_t CharLength(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The position count characters after pos, at most text.size().
std::size_t AdvanceChars(std::string_view text, std::size_t pos, std::size_t count);

// The first byte c at or after from, or kNotFound.
inline std::size_t FindByte(std::string_view text, std::size_t from, char c) {
  if (from >= text.size()) return kNotFound;
  std::size_t at = from;
#if defined(__SSE2__)
  // Most searches end close by: the next sixteen bytes are tested in place,
  // without a call.
  if (text.size() - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const auto mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
    if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
    at += 16;
  }
#endif
  const void* hit = std::memchr(text.data() + at, c, text.size() - at);
  return hit == nullptr ? kNotFound
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

// The value of the number the text begins with: decimal digits with an
// optional period and fraction, blanks ignored; 0 when it begins with none.
double NumberPrefix(std::string_view text);

// Whether some character of the text has an upper-case or lower-case form
// other than itself.
bool HasLetters(std::string_view text);

// Whether the code point has a simple case mapping other than itself
// (generated table, unicode_case.cpp).
bool HasCaseMapping(char32_t c);

// The code point caselessly: its simple upper case's simple lower case, so
// that "ß" and "ẞ", "K" and the Kelvin sign meet (generated table,
// unicode_case.cpp).
char32_t CaselessFold(char32_t c);

// The code point of the canonical UTF-8 character at text[pos].
char32_t DecodeChar(std::string_view text, std::size_t pos);

void AppendUtf8(std::string& out, char32_t c);

// The Unicode character of a Windows-1252 byte; the five bytes the code page
// leaves undefined stand for the C1 controls of the same value.
char32_t Windows1252ToUnicode(unsigned char byte);

// Length of the well-formed UTF-8 sequence at the start of [p, end), or 0
// when the bytes there form none (an ASCII byte counts as a sequence of 1).
inline std::size_t WellFormedUtf8Length(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = *p;
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - p) < length) return 0;
  if (p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace nimbrell
