#include "text/utf16_decoder.h"

#include "text/text.h"

namespace nimbrell {
namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void Utf16Decoder::Decode(std::string_view bytes, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  if (hasOddByte_ && p < end) {
    const unsigned char unit[2] = {oddByte_, *p++};
    hasOddByte_ = false;
    TakeUnit(UnitAt(unit), out);
  }
  for (; end - p >= 2; p += 2) TakeUnit(UnitAt(p), out);
  if (p < end) {
    oddByte_ = *p;
    hasOddByte_ = true;
  }
}

void Utf16Decoder::Finish(std::string& out) {
  if (highSurrogate_ != 0) AppendUtf8(out, kReplacementCharacter);
  if (hasOddByte_) AppendUtf8(out, kReplacementCharacter);
  highSurrogate_ = 0;
  hasOddByte_ = false;
}

char32_t Utf16Decoder::UnitAt(const unsigned char* p) const {
  return bigEndian_ ? p[0] << 8 | p[1] : p[1] << 8 | p[0];
}

void Utf16Decoder::TakeUnit(char32_t unit, std::string& out) {
  if (highSurrogate_ != 0) {
    const char32_t high = highSurrogate_;
    highSurrogate_ = 0;
    if (IsLowSurrogate(unit)) {
      AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
      return;
    }
    AppendUtf8(out, kReplacementCharacter);  // the lone high surrogate
  }
  if (IsHighSurrogate(unit)) {
    highSurrogate_ = unit;
  } else {
    AppendUtf8(out, IsLowSurrogate(unit) ? kReplacementCharacter : unit);
  }
}

}  // namespace nimbrell
