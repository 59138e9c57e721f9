/*
 * Holds a document in one buffer while pieces are cut out of it, and turns raw input bytes into
 * line-normalised UTF-8. A cut only shifts bytes near the gap and moves the offsets around it. The
 * reader takes its input in chunks, carries its line state from one to the next, and needs
 * Finish() to count an unterminated last line.
 */
#include "document.h"

#include <cstring>

#include "text.h"

namespace nimbrell {

std::string DocText::str() const {
  std::string text(buf_, 0, head_);
  text.append(rest());
  return text;
}

// end may be at most size(). Both offsets advance by the same amount, so the gap keeps its width;
// without a gap the bytes are already in place.
std::string_view DocText::contiguous(std::size_t from, std::size_t end) {
  if (end > head_) {
    const std::size_t moved = end - head_;
    if (rest_ != head_) std::memmove(buf_.data() + head_, buf_.data() + rest_, moved);
    head_ += moved;
    rest_ += moved;
  }
  return std::string_view(buf_).substr(from, end - from);
}

// With head_ and rest_ both 10, cut(4, 12) first moves both to 12, then keeps 0 bytes and sets
// head_ to 4: bytes 4 to 11 become the gap.
void DocText::cut(std::size_t from, std::size_t to) {
  contiguous(0, to);
  const std::size_t kept = head_ - to;
  std::memmove(buf_.data() + from, buf_.data() + to, kept);
  head_ = from + kept;
}

std::string DocText::around_head_end(std::size_t n) const {
  const std::size_t from = head_ >= n ? head_ - n : 0;
  std::string text(buf_, from, head_ - from);
  text.append(rest().substr(0, n));
  return text;
}

namespace {

// Whether any of the 8 bytes at p is non-ASCII, CR or LF.
bool NeedsAttention(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  // The XOR below turns a byte equal to LF or CR into zero, which this test detects.
  auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  return ((w & kHighs) | hasZero(w ^ (kOnes * '\n')) | hasZero(w ^ (kOnes * '\r'))) != 0;
}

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

void DocTextReader::EndLine() {
  if (atLineStart_) out_.push_back(' ');  // an empty line is a blank too
  atLineStart_ = true;
  onLine_(++lines_);
}

std::size_t DocTextReader::Feed(std::string_view bytes, bool atEnd) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = begin + bytes.size();
  const unsigned char* p = begin;
  while (p < end) {
    const unsigned char c = *p;
    // The flag outlives the call, so a pair split between two chunks still ends one line.
    if (c == '\n' && afterCr_) {  // the LF of a CR LF pair
      afterCr_ = false;
      ++p;
      continue;
    }
    afterCr_ = false;
    if (c == '\n' || c == '\r') {
      afterCr_ = c == '\r';
      ++p;
      EndLine();
      continue;
    }
    if (atLineStart_) {
      out_.push_back(' ');
      atLineStart_ = false;
    }
    // Copy the line's characters up to its end or the chunk's.
    const unsigned char* run = p;
    while (p < end) {
      while (end - p >= 8 && !NeedsAttention(p)) p += 8;
      if (p == end) break;
      const unsigned char b = *p;
      if (b < 0x80) {
        if (b == '\n' || b == '\r') break;
        ++p;
        continue;
      }
      // Must precede the return below, whose count includes these bytes: the caller will not pass
      // them again.
      out_.append(reinterpret_cast<const char*>(run), p - run);
      const std::size_t length = WellFormedUtf8Length(p, end);
      if (length == 0 && !atEnd && MayBeCutSequence(p, end)) {
        return static_cast<std::size_t>(p - begin);
      }
      if (length > 0) {
        out_.append(reinterpret_cast<const char*>(p), length);
        p += length;
      } else {
        // Consumes one byte only, so the byte after it is judged afresh.
        AppendUtf8(out_, Windows1252ToUnicode(b));
        ++p;
      }
      run = p;
    }
    out_.append(reinterpret_cast<const char*>(run), p - run);
  }
  return bytes.size();
}

void DocTextReader::Finish() {
  if (!atLineStart_) {
    atLineStart_ = true;
    onLine_(++lines_);
  }
}

std::string DocTextFromBytes(std::string_view bytes) {
  std::string text;
  // Each line end makes way for a blank; the extra byte is for an unterminated last line.
  text.reserve(bytes.size() + 1);
  DocTextReader reader(text, [](std::int64_t) {});
  reader.Feed(bytes, true);
  reader.Finish();
  return text;
}

}  // namespace nimbrell
