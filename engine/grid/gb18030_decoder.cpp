#include "grid/gb18030_decoder.h"

#include <algorithm>
#include <iterator>

#include "lexbor/encoding/multi.h"
#include "lexbor/encoding/range.h"
#include "text/text.h"

namespace nimbrell {
namespace {

constexpr char32_t kNone = 0;

bool IsDigit(unsigned char b) { return b >= 0x30 && b <= 0x39; }
bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// The code point of a four-byte code's pointer by the ranges index, or
// kNone where the index has none.
char32_t RangesCodePoint(unsigned pointer) {
  if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) return kNone;
  if (pointer == 7457) return 0xE7C7;
  const auto* begin = std::begin(lxb_encoding_range_index_gb18030);
  const auto* end = std::end(lxb_encoding_range_index_gb18030);
  // The last range that starts at or before the pointer.
  const auto* range = std::upper_bound(begin, end, pointer, [](unsigned p, const auto& r) {
                        return p < r.index;
                      }) - 1;
  return static_cast<char32_t>(range->codepoint + pointer - range->index);
}

// The code point of a lead and a trail byte by the two-byte index, or kNone.
char32_t PairCodePoint(unsigned char lead, unsigned char trail) {
  if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE))) return kNone;
  const unsigned offset = trail < 0x7F ? 0x40 : 0x41;
  const lxb_codepoint_t c = lxb_encoding_multi_gb18030_map[(lead - 0x81) * 190 + trail - offset];
  return c == LXB_ENCODING_ERROR_CODEPOINT ? kNone : static_cast<char32_t>(c);
}

unsigned FourBytePointer(unsigned char first, unsigned char second, unsigned char third,
                         unsigned char fourth) {
  return (first - 0x81) * (10 * 126 * 10) + (second - 0x30) * (10 * 126) + (third - 0x81) * 10 +
         (fourth - 0x30);
}

void Append(std::string& out, char32_t c) { AppendUtf8(out, c == kNone ? kReplacementCharacter : c); }

}  // namespace

// The standard's decoder over the whole text, its "prepend to the stream"
// done by reading the bytes again: a code broken after its second or third
// byte gives one error and its second byte (a digit) as itself, and reading
// goes on at its third byte (a new lead) or the byte that broke it.
std::string DecodeGb18030(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char first = bytes[i++];
    if (first < 0x80) {
      out.push_back(static_cast<char>(first));
      continue;
    }
    if (first == 0x80 || first == 0xFF) {
      Append(out, first == 0x80 ? char32_t{0x20AC} : kNone);
      continue;
    }
    if (i == size) {
      Append(out, kNone);
      break;
    }
    const unsigned char second = bytes[i];
    if (!IsDigit(second)) {
      const char32_t c = PairCodePoint(first, second);
      if (c != kNone || second >= 0x80) ++i;  // an ASCII trail of an error is read again
      Append(out, c);
      continue;
    }
    ++i;
    if (i == size) {
      Append(out, kNone);
      break;
    }
    if (!IsLead(bytes[i])) {
      Append(out, kNone);
      out.push_back(static_cast<char>(second));
      continue;
    }
    const unsigned char third = bytes[i];
    if (i + 1 == size) {
      Append(out, kNone);
      break;
    }
    if (!IsDigit(bytes[i + 1])) {
      Append(out, kNone);
      out.push_back(static_cast<char>(second));
      continue;  // the third byte is read again as a lead
    }
    Append(out, RangesCodePoint(FourBytePointer(first, second, third, bytes[i + 1])));
    i += 2;
  }
  return out;
}

}  // namespace nimbrell
