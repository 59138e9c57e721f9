#pragma once

#include <string>
#include <string_view>

namespace nimbrell {

// UTF-16 bytes, without their byte order mark, as UTF-8, taken in pieces of
// any size: a piece may end inside a unit or between the two units of a
// pair. A high surrogate followed by a low one is one character; every
// other surrogate, and an odd byte at the end, becomes U+FFFD. Both
// readings decode a UTF-16 page with it, so they read such a page alike.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}

  // Appends to out the characters that the bytes complete.
  void Decode(std::string_view bytes, std::string& out);
  // The end of the text: appends a U+FFFD for a high surrogate still
  // waiting for its pair, then one for an odd byte.
  void Finish(std::string& out);

 private:
  char32_t UnitAt(const unsigned char* p) const;
  void TakeUnit(char32_t unit, std::string& out);

  const bool bigEndian_;
  bool hasOddByte_ = false;
  unsigned char oddByte_ = 0;   // the first byte of a unit the piece cut
  char32_t highSurrogate_ = 0;  // waiting for its low surrogate
};

}  // namespace nimbrell
