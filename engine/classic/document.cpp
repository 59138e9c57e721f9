#include "classic/document.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

#include "speed/byte_scan.h"
#include "speed/huge_pages.h"
#include "run/run_failure.h"
#include "text/text.h"

namespace nimbrell {

std::string DocText::str() const {
  std::string text(buf_.data() + begin_, head_size());
  text.append(rest());
  return text;
}

std::string_view DocText::Contiguous(std::size_t from, std::size_t end) {
  if (end > head_size()) {
    const std::size_t moved = end - head_size();
    if (rest_ != head_) std::memmove(buf_.data() + head_, buf_.data() + rest_, moved);
    head_ += moved;
    rest_ += moved;
  }
  return std::string_view(buf_).substr(begin_ + from, end - from);
}

void DocText::Cut(std::size_t from, std::size_t to) {
  Contiguous(0, to);
  const std::size_t kept = head_size() - to;
  std::memmove(buf_.data() + begin_ + from, buf_.data() + begin_ + to, kept);
  head_ = begin_ + from + kept;
}

std::size_t DocText::DropHead(std::size_t keep) {
  keep = std::min(keep, head_size());
  const std::size_t dropped = head_size() - keep;
  std::memmove(buf_.data() + rest_ - keep, buf_.data() + head_ - keep, keep);
  begin_ = rest_ - keep;
  head_ = rest_;
  return dropped;
}

std::string DocText::AroundHeadEnd(std::size_t n) const {
  const std::size_t from = head_size() >= n ? head_ - n : begin_;
  std::string text(buf_.data() + from, head_ - from);
  text.append(rest().substr(0, n));
  return text;
}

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
  // A last line without a line end counts too.
  if (!atLineStart_ && onLine_) onLine_(++lines_);
  return std::move(text_);
}

void DocTextReader::EndLine() {
  if (atLineStart_) text_.push_back(' ');  // an empty line is a blank too
  atLineStart_ = true;
  if (onLine_) onLine_(++lines_);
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
      text_.push_back(' ');
      atLineStart_ = false;
    }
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

std::string DocTextFromBytes(std::string_view bytes) {
  DocTextReader reader(bytes.size());
  reader.Feed(bytes);
  const DocString text = reader.Finish();
  return std::string(text.data(), text.size());
}

void LineCounter::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    const char* const lineEnd = FindLineEnd(p, end);
    if (lineEnd != p) {
      inLine_ = true;
      afterCr_ = false;
    }
    if (lineEnd == end) break;
    p = lineEnd + 1;
    if (*lineEnd == '\n' && afterCr_) {  // the LF of a CR LF pair
      afterCr_ = false;
      continue;
    }
    afterCr_ = *lineEnd == '\r';
    EndLine();
  }
}

void LineCounter::Finish() {
  if (inLine_) EndLine();
}

void LineCounter::EndLine() {
  inLine_ = false;
  onLine_(++lines_);
}

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != stdin) std::fclose(file);
  }
};

constexpr std::size_t kReadChunk = 256 << 10;

// The size of an open regular file; nullopt for a pipe, a terminal, ...,
// whose size is known only at its end.
std::optional<std::uintmax_t> RegularFileSize(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::uintmax_t>(status.st_size);
}

}  // namespace

void ReadInputFile(const std::string& path, const std::function<void(std::uintmax_t size)>& onSize,
                   const std::function<void(std::string_view bytes)>& onBytes) {
  errno = 0;
  const bool standardInput = path == kStandardInputName;
  const std::unique_ptr<std::FILE, FileCloser> input(
      standardInput ? stdin : std::fopen(path.c_str(), "rb"));
  if (!input) {
    if (errno == ENOENT) throw RunFailure("File not found: " + path);
    throw SystemFailure(errno, path);
  }
  const std::optional<std::uintmax_t> size = RegularFileSize(input.get());
  // Without a size the text grows as it comes (geometrically).
  onSize(size.value_or(0));
  // A small file needs no large read buffer (the 4 spare bytes let a read
  // see the end of the file at once).
  const std::size_t chunkSize =
      !size ? kReadChunk
            : static_cast<std::size_t>(std::min<std::uintmax_t>(kReadChunk, *size + 4));
  std::string chunk(chunkSize, '\0');
  while (true) {
    errno = 0;
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), input.get());
    if (got == 0) {
      if (std::ferror(input.get())) {
        throw SystemFailure(errno != 0 ? errno : EIO, standardInput ? "standard input" : path);
      }
      return;
    }
    onBytes(std::string_view(chunk.data(), got));
  }
}

}  // namespace nimbrell
