#include "grid/encoding_decoder.h"

#include "grid/gb18030_decoder.h"
#include "grid/shift_jis_decoder.h"
#include "lexbor/encoding/encoding.h"
#include "text/text.h"

namespace nimbrell {

std::string DecodeInEncoding(const lxb_encoding_data_t& encoding, std::string_view bytes,
                             const DecodeSteps& steps) {
  // lexbor's replacement decoder reports the error without writing it.
  if (encoding.encoding == LXB_ENCODING_REPLACEMENT) {
    std::string out;
    if (!bytes.empty()) AppendUtf8(out, kReplacementCharacter);
    return out;
  }
  if (encoding.encoding == LXB_ENCODING_SHIFT_JIS) return DecodeShiftJis(bytes);
  if (encoding.encoding == LXB_ENCODING_GB18030 || encoding.encoding == LXB_ENCODING_GBK) {
    return DecodeGb18030(bytes);
  }
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  StandardDecoder decoder(encoding, steps.bufferCodePoints);
  const std::size_t piece = steps.pieceBytes == 0 ? bytes.size() : steps.pieceBytes;
  for (std::size_t at = 0; at < bytes.size(); at += piece) decoder.Decode(bytes.substr(at, piece), out);
  decoder.Finish(out);
  return out;
}

const lxb_encoding_data_t* EncodingByLabel(std::string_view label) {
  if (label.empty()) return nullptr;
  return lxb_encoding_data_by_pre_name(reinterpret_cast<const lxb_char_t*>(label.data()),
                                       label.size());
}

}  // namespace nimbrell
