#pragma once

#include <string>
#include <string_view>

// lexbor's description of an encoding, as lexbor/encoding/base.h names it.
typedef struct lxb_encoding_data lxb_encoding_data_t;

namespace nimbrell {

// The bytes, read in the encoding, as UTF-8 by the Encoding Standard's
// decoder for it (lexbor's, but ours for Shift_JIS: shift_jis_decoder.h),
// with every error a U+FFFD. The "replacement" encoding makes a non-empty
// input one U+FFFD.
std::string DecodeInEncoding(const lxb_encoding_data_t& encoding, std::string_view bytes);

}  // namespace nimbrell
