#include "input/warc_payload.h"

#include <new>
#include <stdexcept>

namespace nimbrell {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int ChunkedBody::Next() {
  if (at_ == end_) {
    piece_.resize(kPiece);
    end_ = from_(piece_.data(), piece_.size());
    at_ = 0;
    if (end_ == 0) return -1;
  }
  return static_cast<unsigned char>(piece_[at_++]);
}

// Reads a chunk's size line; false at the body's end (the last chunk, or a
// cut where one is allowed).
bool ChunkedBody::ReadSize() {
  int c = Next();
  while (c == '\r' || c == '\n') c = Next();  // the end of the chunk before
  int digits = 0;
  std::uint64_t size = 0;
  for (int value = HexValue(c); value >= 0; value = HexValue(c = Next()), ++digits) {
    if (size >> 60 != 0) throw std::runtime_error("Bad chunk size in the HTTP body");
    size = size * 16 + static_cast<unsigned>(value);
  }
  while (c != '\n' && c != -1) c = Next();  // extensions
  if (c == -1 && (digits == 0 || size > 0)) {
    if (cutAllowed_) return false;
    throw std::runtime_error("HTTP body ends inside a chunk");
  }
  if (digits == 0) throw std::runtime_error("Bad chunk size in the HTTP body");
  left_ = size;
  return size > 0;
}

std::size_t ChunkedBody::Read(char* out, std::size_t size) {
  while (!done_ && left_ == 0) {
    if (!ReadSize()) done_ = true;
  }
  if (done_ || size == 0) return 0;
  if (at_ == end_ && Next() != -1) --at_;
  if (at_ == end_) {
    if (cutAllowed_) return done_ = true, 0;
    throw std::runtime_error("HTTP body ends inside a chunk");
  }
  const std::size_t take = std::min<std::uint64_t>({size, left_, end_ - at_});
  std::copy_n(piece_.data() + at_, take, out);
  at_ += take;
  left_ -= take;
  return take;
}

InflatedBody::InflatedBody(PullBytes from, bool cutAllowed)
    : from_(std::move(from)), cutAllowed_(cutAllowed) {}

InflatedBody::~InflatedBody() {
  if (started_) inflateEnd(&zip_);
}

std::size_t InflatedBody::Read(char* out, std::size_t size) {
  if (done_ || size == 0) return 0;
  zip_.next_out = reinterpret_cast<Bytef*>(out);
  zip_.avail_out = static_cast<uInt>(std::min(size, kPiece));
  while (zip_.avail_out > 0 && !done_) {
    if (zip_.avail_in == 0) {
      in_.resize(kPiece);
      in_.resize(from_(in_.data(), in_.size()));
      zip_.next_in = reinterpret_cast<Bytef*>(in_.data());
      zip_.avail_in = static_cast<uInt>(in_.size());
      if (in_.empty()) {
        if (!cutAllowed_) throw std::runtime_error("Compressed HTTP body ends before its end");
        done_ = true;
        break;
      }
    }
    if (!started_) {
      // gzip and zlib are told by their header; "deflate" is raw at times.
      const bool raw = (static_cast<unsigned char>(in_[0]) & 0x0f) != 8 && in_[0] != '\x1f';
      if (inflateInit2(&zip_, raw ? -15 : 15 + 32) != Z_OK) throw std::bad_alloc();
      started_ = true;
    }
    const int status = inflate(&zip_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) done_ = true;
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      throw std::runtime_error("Broken compressed HTTP body");
    }
  }
  return static_cast<std::size_t>(reinterpret_cast<char*>(zip_.next_out) - out);
}

}  // namespace nimbrell
