#include "text/wide_input.h"

#include <algorithm>

#include "text/text.h"

namespace nimbrell {
namespace {

// The longest mark: 00 00 FE FF and FF FE 00 00.
constexpr std::size_t kLongestMark = 4;

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

void WideInput::Feed(std::string_view bytes) {
  if (encoding_ == Encoding::Undecided) {
    const std::size_t taken = std::min(bytes.size(), kLongestMark - head_.size());
    head_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (head_.size() < kLongestMark) return;
    Decide();
  }
  Pass(bytes);
}

void WideInput::Finish() {
  if (encoding_ == Encoding::Undecided) Decide();
  // A character the end cut short is one U+FFFD.
  if (utf16_) utf16_->Finish(out_);
  if (cutLength_ > 0) AppendUtf8(out_, kReplacementCharacter);
  cutLength_ = 0;
  if (!out_.empty()) sink_(out_);
  out_.clear();
}

// Tells the encoding from the first bytes (all of them when the page is
// shorter than the longest mark) and hands those bytes on.
void WideInput::Decide() {
  using namespace std::string_view_literals;
  if (StartsWith(head_, "\x00\x00\xFE\xFF"sv)) {
    encoding_ = Encoding::Utf32Be;
  } else if (StartsWith(head_, "\xFF\xFE\x00\x00"sv)) {
    encoding_ = Encoding::Utf32Le;
  } else if (StartsWith(head_, "\xFE\xFF"sv)) {
    encoding_ = Encoding::Utf16Be;
  } else if (StartsWith(head_, "\xFF\xFE"sv)) {
    encoding_ = Encoding::Utf16Le;
  } else {
    encoding_ = Encoding::AsItIs;
  }
  if (encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be) {
    utf16_ = StandardDecoder::Utf16(encoding_ == Encoding::Utf16Be);
  }
  const std::string head = std::move(head_);
  head_.clear();
  Pass(head);
}

void WideInput::Pass(std::string_view bytes) {
  if (bytes.empty()) return;
  if (encoding_ == Encoding::AsItIs) {
    sink_(bytes);
    return;
  }
  Transcode(bytes);
  if (!out_.empty()) sink_(out_);
  out_.clear();
}

void WideInput::Transcode(std::string_view bytes) {
  if (utf16_) {
    out_.reserve(out_.size() + bytes.size() / 2 * 3);
    utf16_->Decode(bytes, out_);
  } else {
    TranscodeUtf32(bytes);
  }
}

void WideInput::TranscodeUtf32(std::string_view bytes) {
  constexpr std::size_t kUnit = sizeof cut_;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (cutLength_ > 0 && cutLength_ < kUnit && p < end) {
    cut_[cutLength_++] = *p++;
    if (cutLength_ == kUnit) {
      TakeUtf32Unit(Utf32UnitAt(cut_));
      cutLength_ = 0;
    }
  }
  if (cutLength_ > 0) return;  // the piece did not complete the cut kUnit
  out_.reserve(out_.size() + (end - p) / kUnit * 3);
  for (; end - p >= static_cast<std::ptrdiff_t>(kUnit); p += kUnit) TakeUtf32Unit(Utf32UnitAt(p));
  cutLength_ = static_cast<std::size_t>(end - p);
  std::copy(p, end, cut_);
}

char32_t WideInput::Utf32UnitAt(const unsigned char* p) const {
  if (encoding_ == Encoding::Utf32Le) {
    return static_cast<char32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<char32_t>(p[3]) << 24;
  }
  return static_cast<char32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | static_cast<char32_t>(p[3]);
}

// A UTF-32 unit is a character when it names one.
void WideInput::TakeUtf32Unit(char32_t unit) {
  AppendUtf8(out_, unit > 0x10FFFF || IsSurrogate(unit) ? kReplacementCharacter : unit);
}

}  // namespace nimbrell
