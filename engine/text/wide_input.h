#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "text/standard_decoder.h"

namespace nimbrell {

// The bytes of a page as the classic reading takes them: UTF-8 or
// Windows-1252. A page that starts with a UTF-16 or UTF-32 byte order mark,
// of either byte order, is read in that encoding and handed on in UTF-8;
// the mark itself becomes U+FEFF, so that such a page reads exactly like the
// same page in UTF-8 with its mark. Every other page is handed on as it is.
//
// Code units that form no character (a lone surrogate, a value beyond
// U+10FFFF, a unit cut short by the end of the page) become U+FFFD, which
// the classic reading, like every non-ASCII character, turns into a blank.
//
// FF FE 00 00 is taken for the mark of UTF-32 little-endian, not for the
// UTF-16 mark followed by a NUL.
class WideInput {
 public:
  using Sink = std::function<void(std::string_view bytes)>;

  explicit WideInput(Sink sink) : sink_(std::move(sink)) {}

  // The next raw bytes of the page, in pieces of any size.
  void Feed(std::string_view bytes);
  // The end of the page.
  void Finish();

 private:
  enum class Encoding { Undecided, AsItIs, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

  void Decide();
  void Pass(std::string_view bytes);
  void Transcode(std::string_view bytes);
  void TranscodeUtf32(std::string_view bytes);
  char32_t Utf32UnitAt(const unsigned char* p) const;
  void TakeUtf32Unit(char32_t unit);

  Sink sink_;
  Encoding encoding_ = Encoding::Undecided;
  std::string head_;                        // the first bytes, until the encoding is known
  std::unique_ptr<StandardDecoder> utf16_;  // for a UTF-16 page
  unsigned char cut_[4] = {};  // the start of a UTF-32 unit that the end of a piece cut
  std::size_t cutLength_ = 0;
  std::string out_;  // the UTF-8 of the piece in hand
};

}  // namespace nimbrell
