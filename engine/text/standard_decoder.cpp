#include "text/standard_decoder.h"

#include "lexbor/encoding/encoding.h"
#include "text/text.h"

namespace nimbrell {
namespace {

const lxb_codepoint_t kReplacement[] = {kReplacementCharacter};

// Code points per call of the decoder; a call stops early when they fill
// and the next one resumes where it stopped.
constexpr std::size_t kBufferSize = 4096;

}  // namespace

struct StandardDecoder::State {
  explicit State(const lxb_encoding_data_t& data) : encoding(data) {}

  const lxb_encoding_data_t& encoding;
  lxb_encoding_decode_t decode;
  lxb_codepoint_t buffer[kBufferSize];
};

StandardDecoder::StandardDecoder(const lxb_encoding_data_t& encoding)
    : state_(std::make_unique<State>(encoding)) {
  lxb_encoding_decode_init(&state_->decode, &encoding, state_->buffer, kBufferSize);
  lxb_encoding_decode_replace_set(&state_->decode, kReplacement, 1);
}

StandardDecoder::~StandardDecoder() = default;

std::unique_ptr<StandardDecoder> StandardDecoder::Utf16(bool bigEndian) {
  return std::make_unique<StandardDecoder>(
      *lxb_encoding_data(bigEndian ? LXB_ENCODING_UTF_16BE : LXB_ENCODING_UTF_16LE));
}

void StandardDecoder::Decode(std::string_view bytes, std::string& out) {
  const auto* p = reinterpret_cast<const lxb_char_t*>(bytes.data());
  const lxb_char_t* const end = p + bytes.size();
  // A full buffer may leave output pending even when every byte is taken,
  // so the decoder is called again until it stops for another reason.
  for (;;) {
    const lxb_status_t status = state_->encoding.decode(&state_->decode, &p, end);
    Drain(out);
    if (status != LXB_STATUS_SMALL_BUFFER) break;
  }
}

void StandardDecoder::Finish(std::string& out) {
  lxb_encoding_decode_finish(&state_->decode);
  Drain(out);
}

// Moves what the decoder has written so far into out.
void StandardDecoder::Drain(std::string& out) {
  const lxb_codepoint_t* cp = lxb_encoding_decode_buf(&state_->decode);
  for (const lxb_codepoint_t* end = cp + lxb_encoding_decode_buf_used(&state_->decode); cp < end;
       ++cp) {
    if (*cp < 0x80) {
      out.push_back(static_cast<char>(*cp));
    } else {
      AppendUtf8(out, static_cast<char32_t>(*cp));
    }
  }
  lxb_encoding_decode_buf_used_set(&state_->decode, 0);
}

}  // namespace nimbrell
