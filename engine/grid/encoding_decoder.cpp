#include "grid/encoding_decoder.h"

#include "grid/shift_jis_decoder.h"
#include "lexbor/encoding/encoding.h"
#include "text/text.h"

namespace nimbrell {
namespace {

// Code points per call of the decoder; a call stops early when they fill
// and the next one resumes where it stopped.
constexpr std::size_t kBufferSize = 4096;

const lxb_codepoint_t kReplacement[] = {kReplacementCharacter};

void AppendCodePoints(const lxb_codepoint_t* cp, std::size_t count, std::string& out) {
  for (const lxb_codepoint_t* end = cp + count; cp < end; ++cp) {
    if (*cp < 0x80) {
      out.push_back(static_cast<char>(*cp));
    } else {
      AppendUtf8(out, static_cast<char32_t>(*cp));
    }
  }
}

// Moves what the decoder has written so far into out.
void Drain(lxb_encoding_decode_t& decode, std::string& out) {
  AppendCodePoints(lxb_encoding_decode_buf(&decode), lxb_encoding_decode_buf_used(&decode), out);
  lxb_encoding_decode_buf_used_set(&decode, 0);
}

}  // namespace

std::string DecodeInEncoding(const lxb_encoding_data_t& encoding, std::string_view bytes) {
  // lexbor's replacement decoder reports the error without writing it.
  if (encoding.encoding == LXB_ENCODING_REPLACEMENT) {
    return bytes.empty() ? std::string() : std::string("\xEF\xBF\xBD");
  }
  if (encoding.encoding == LXB_ENCODING_SHIFT_JIS) return DecodeShiftJis(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  lxb_codepoint_t buffer[kBufferSize];
  lxb_encoding_decode_t decode;
  lxb_encoding_decode_init(&decode, &encoding, buffer, kBufferSize);
  lxb_encoding_decode_replace_set(&decode, kReplacement, 1);
  const auto* p = reinterpret_cast<const lxb_char_t*>(bytes.data());
  const lxb_char_t* const end = p + bytes.size();
  // A full buffer may leave output pending even when every byte is taken,
  // so the decoder is called again until it stops for another reason.
  for (;;) {
    const lxb_status_t status = encoding.decode(&decode, &p, end);
    Drain(decode, out);
    if (status != LXB_STATUS_SMALL_BUFFER) break;
  }
  lxb_encoding_decode_finish(&decode);  // a sequence the end cut short
  Drain(decode, out);
  return out;
}

}  // namespace nimbrell
