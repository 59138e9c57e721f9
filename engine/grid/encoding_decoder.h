#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/standard_decoder.h"

namespace nimbrell {

// How lexbor's decoder is driven: the code points of its output buffer and
// the pieces the bytes are handed to it in. Neither changes the text; tests
// and the fuzz targets vary them to see that.
struct DecodeSteps {
  std::size_t bufferCodePoints = kDecodeBufferCodePoints;
  std::size_t pieceBytes = 0;  // 0: all the bytes at once
};

// The bytes, read in the encoding, as UTF-8 by the Encoding Standard's
// decoder for it (lexbor's, but ours for Shift_JIS and gb18030:
// shift_jis_decoder.h, gb18030_decoder.h, which read the bytes whole), with
// every error a U+FFFD. The "replacement" encoding makes a non-empty input
// one U+FFFD.
std::string DecodeInEncoding(const lxb_encoding_data_t& encoding, std::string_view bytes,
                             const DecodeSteps& steps = {});

// The encoding a label names (as the Encoding Standard lists its labels,
// case and surrounding blanks aside), or nullptr when it names none.
const lxb_encoding_data_t* EncodingByLabel(std::string_view label);

}  // namespace nimbrell
