#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// lexbor's description of an encoding, as lexbor/encoding/base.h names it.
typedef struct lxb_encoding_data lxb_encoding_data_t;

namespace nimbrell {

// Code points lexbor's decoder writes per call unless told otherwise.
inline constexpr std::size_t kDecodeBufferCodePoints = 4096;

// Bytes in one encoding as UTF-8, by the Encoding Standard's decoder for it
// (lexbor's), taken in pieces of any size: a piece may end inside a
// character, and the decoder's state carries it over to the next. Every
// error is one U+FFFD. Both readings decode UTF-16 with it; the grid reading
// every encoding lexbor decodes as the standard says (not gb18030, whose
// lexbor decoder loses a sequence cut between two calls: gb18030_decoder.h).
// The text is the same whatever the buffer's size and the pieces.
class StandardDecoder {
 public:
  // bufferCodePoints: the decoder's output buffer, at least 8 (Big5 writes
  // two code points at once).
  explicit StandardDecoder(const lxb_encoding_data_t& encoding,
                           std::size_t bufferCodePoints = kDecodeBufferCodePoints);
  ~StandardDecoder();
  StandardDecoder(const StandardDecoder&) = delete;
  StandardDecoder& operator=(const StandardDecoder&) = delete;

  // UTF-16, little- or big-endian, without its byte order mark.
  static std::unique_ptr<StandardDecoder> Utf16(bool bigEndian);

  // Appends to out the characters that the bytes complete.
  void Decode(std::string_view bytes, std::string& out);
  // The end of the text: a character the end cut short is one U+FFFD.
  void Finish(std::string& out);

 private:
  struct State;  // lexbor's decoder and its buffer

  void DecodeStep(std::string_view bytes, std::string& out);
  void Drain(std::string& out);

  std::unique_ptr<State> state_;
};

}  // namespace nimbrell
