#include "grid/encoding_decoder.h"

#include "grid/shift_jis_decoder.h"
#include "lexbor/encoding/encoding.h"
#include "text/standard_decoder.h"

namespace nimbrell {

std::string DecodeInEncoding(const lxb_encoding_data_t& encoding, std::string_view bytes) {
  // lexbor's replacement decoder reports the error without writing it.
  if (encoding.encoding == LXB_ENCODING_REPLACEMENT) {
    return bytes.empty() ? std::string() : std::string("\xEF\xBF\xBD");
  }
  if (encoding.encoding == LXB_ENCODING_SHIFT_JIS) return DecodeShiftJis(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  StandardDecoder decoder(encoding);
  decoder.Decode(bytes, out);
  decoder.Finish(out);
  return out;
}

}  // namespace nimbrell
