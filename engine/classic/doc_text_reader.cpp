#include "classic/doc_text_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "text/byte_scan.h"
#include "text/text.h"

namespace nimbrell {
namespace {

// Whether [p, end) may be the start of a well-formed sequence that the end
// of the chunk has cut.
bool MayBeCutSequence(const unsigned char* p, const unsigned char* end) {
  if (*p < 0xC2 || *p > 0xF4) return false;
  if (static_cast<std::size_t>(end - p) >= CharLength(*p)) return false;
  for (const unsigned char* q = p + 1; q < end; ++q) {
    if ((*q & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

DocTextReader::DocTextReader(std::size_t expectedSize,
                             std::function<void(std::int64_t lines)> onLine)
    : onLine_(std::move(onLine)) {
  if (expectedSize == 0) return;
  text_.reserve(expectedSize + 1);
}

void DocTextReader::Feed(std::string_view bytes) {
  if (carriedLength_ > 0) {
    // Completes the cut character first; no character is longer than 4 bytes.
    const std::size_t added = std::min(bytes.size(), sizeof carried_ - carriedLength_);
    std::memcpy(carried_ + carriedLength_, bytes.data(), added);
    const std::size_t joined = carriedLength_ + added;
    const std::size_t used = Convert(std::string_view(carried_, joined), false);
    if (used < carriedLength_) {  // still cut: the piece was too short to tell
      carriedLength_ = joined;
      return;
    }
    // The carried bytes form one character with what follows them, or each
    // is a character of its own; either way they are done.
    bytes.remove_prefix(used - carriedLength_);
    carriedLength_ = 0;
  }
  const std::size_t used = Convert(bytes, false);
  carriedLength_ = bytes.size() - used;
  std::memcpy(carried_, bytes.data() + used, carriedLength_);
}

DocString DocTextReader::Finish() {
  Convert(std::string_view(carried_, carriedLength_), true);
  carriedLength_ = 0;
  if (lines_.EndsInput() && onLine_) onLine_(lines_.lines());
  return std::move(text_);
}

void DocTextReader::EndLine(bool emptyLine) {
  if (emptyLine) text_.push_back(' ');  // an empty line is a blank too
  if (onLine_) onLine_(lines_.lines());
}

// Converts the bytes and returns how many it consumed: all of them when
// atEnd, else all but the first bytes of a character that the end of the
// bytes may have cut (at most 3).
std::size_t DocTextReader::Convert(std::string_view bytes, bool atEnd) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = begin + bytes.size();
  const unsigned char* p = begin;
  while (p < end) {
    const unsigned char c = *p;
    if (c == '\n' || c == '\r') {
      ++p;
      const bool emptyLine = !lines_.in_line();
      if (lines_.EndsLine(static_cast<char>(c))) EndLine(emptyLine);
      continue;
    }
    if (!lines_.in_line()) text_.push_back(' ');
    lines_.LineBytes();
    // Copy the line's characters up to its end or the chunk's: well-formed
    // UTF-8 as it stands, in one piece up to the first byte that is not.
    const unsigned char* run = p;
    while (p < end) {
      p = reinterpret_cast<const unsigned char*>(FindLineEndOrIllFormed(
          reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(end)));
      if (p == end) break;
      const unsigned char b = *p;
      if (b == '\n' || b == '\r') break;
      text_.append(reinterpret_cast<const char*>(run), p - run);
      if (!atEnd && MayBeCutSequence(p, end)) return static_cast<std::size_t>(p - begin);
      std::string character;  // short: no allocation
      AppendUtf8(character, Windows1252ToUnicode(b));
      text_.append(character);
      ++p;
      run = p;
    }
    text_.append(reinterpret_cast<const char*>(run), p - run);
  }
  return bytes.size();
}

}  // namespace nimbrell
