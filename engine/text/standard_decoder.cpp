#include "text/standard_decoder.h"

#include <algorithm>
#include <vector>

#include "lexbor/encoding/encoding.h"
#include "text/text.h"

namespace nimbrell {
namespace {

const lxb_codepoint_t kReplacement[] = {kReplacementCharacter};

constexpr std::size_t kLeastBuffer = 8;

// What a multi-byte decoder may still hold from the call before and write
// first: the three bytes of a cut gb18030-like sequence and an error.
constexpr std::size_t kHeldCodePoints = 4;

}  // namespace

struct StandardDecoder::State {
  State(const lxb_encoding_data_t& data, std::size_t bufferCodePoints)
      : encoding(data), buffer(std::max(bufferCodePoints, kLeastBuffer)) {}

  const lxb_encoding_data_t& encoding;
  lxb_encoding_decode_t decode;
  std::vector<lxb_codepoint_t> buffer;
};

StandardDecoder::StandardDecoder(const lxb_encoding_data_t& encoding,
                                 std::size_t bufferCodePoints)
    : state_(std::make_unique<State>(encoding, bufferCodePoints)) {
  lxb_encoding_decode_init(&state_->decode, &encoding, state_->buffer.data(),
                           state_->buffer.size());
  lxb_encoding_decode_replace_set(&state_->decode, kReplacement, 1);
}

StandardDecoder::~StandardDecoder() = default;

std::unique_ptr<StandardDecoder> StandardDecoder::Utf16(bool bigEndian) {
  return std::make_unique<StandardDecoder>(
      *lxb_encoding_data(bigEndian ? LXB_ENCODING_UTF_16BE : LXB_ENCODING_UTF_16LE));
}

// lexbor's single-byte decoders step past a byte that is not ASCII before
// they find the buffer full, and so lose it. Every call therefore starts
// with an empty buffer and gets no more bytes than it can hold, less what a
// multi-byte decoder kept from the call before: no decoder runs out of room.
void StandardDecoder::Decode(std::string_view bytes, std::string& out) {
  const std::size_t step = state_->buffer.size() - kHeldCodePoints;
  while (!bytes.empty()) {
    const std::string_view part = bytes.substr(0, step);
    DecodeStep(part, out);
    bytes.remove_prefix(part.size());
  }
}

void StandardDecoder::DecodeStep(std::string_view bytes, std::string& out) {
  const auto* p = reinterpret_cast<const lxb_char_t*>(bytes.data());
  const lxb_char_t* const end = p + bytes.size();
  // Should a decoder still fill the buffer, the multi-byte ones stop before
  // the byte they cannot write and resume there.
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
