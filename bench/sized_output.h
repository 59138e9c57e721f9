#pragma once

// Writing a benchmark document of an exact size: buffered output that counts
// what it has taken, plain filler text, and padding up to the size.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace nimbrell::bench {

// Buffered output that knows how many bytes it has taken so far.
class Output {
 public:
  explicit Output(std::FILE* file) : file_(file) { buffer_.reserve(kFlushAt + 65536); }

  void Put(std::string_view s) {
    buffer_.append(s);
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void Put(char c) { buffer_.push_back(c); }

  void Number(std::uint64_t n) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    buffer_.append(digits, static_cast<std::size_t>(end - digits));
  }

  // n written with at least `width` digits, zero padded.
  void Number(std::uint64_t n, int width) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    for (int i = static_cast<int>(end - digits); i < width; ++i) buffer_.push_back('0');
    buffer_.append(digits, static_cast<std::size_t>(end - digits));
  }

  void Line() { Put("\r\n"); }

  std::uint64_t Size() const { return flushed_ + buffer_.size(); }

  bool Flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
      return false;
    flushed_ += buffer_.size();
    buffer_.clear();
    return true;
  }

 private:
  static constexpr std::size_t kFlushAt = 4 << 20;
  std::FILE* file_;
  std::string buffer_;
  std::uint64_t flushed_ = 0;
};

// Plain words with single spaces: no markup, no entity, no line end.
inline constexpr std::string_view kFiller =
    "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
    "incididunt ut labore et dolore magna aliqua ut enim ad minim veniam quis nostrud "
    "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat duis aute irure "
    "dolor in reprehenderit in voluptate velit esse cillum dolore eu fugiat nulla pariatur "
    "excepteur sint occaecat cupidatat non proident sunt in culpa qui officia deserunt "
    "mollit anim id est laborum ";

// Writes exactly n bytes of kFiller text, continuing where the last call stopped.
inline void Filler(Output& out, std::uint64_t n) {
  static std::size_t at = 0;
  while (n > 0) {
    std::size_t take = std::min<std::uint64_t>(n, kFiller.size() - at);
    out.Put(kFiller.substr(at, take));
    at = (at + take) % kFiller.size();
    n -= take;
  }
}

// Writes filler text in CR LF lines of at most 78 bytes until `out` holds
// exactly `size - tail` bytes (or already more).
inline void FillLinesUpTo(Output& out, std::uint64_t size, std::uint64_t tail) {
  while (out.Size() + tail < size) {
    std::uint64_t room = size - tail - out.Size();
    if (room <= 2) {
      Filler(out, room);
      break;
    }
    std::uint64_t n = std::min<std::uint64_t>(room - 2, 78);
    Filler(out, n);
    out.Line();
  }
}

// Ends the document with `tail`, padding before it with filler lines so the
// file is exactly `size` bytes (when what was already written leaves room).
inline void Finish(Output& out, std::uint64_t size, std::string_view tail) {
  FillLinesUpTo(out, size, tail.size());
  out.Put(tail);
}

}  // namespace nimbrell::bench
