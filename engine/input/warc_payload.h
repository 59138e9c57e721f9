#pragma once

#include <zlib.h>

#include <cstddef>
#include <functional>
#include <string>

namespace nimbrell {

// A source of bytes pulled as they are needed: up to size of them into
// out, 0 at the end.
using PullBytes = std::function<std::size_t(char* out, std::size_t size)>;

// An HTTP body sent in chunks ("Transfer-Encoding: chunked"), undone. A
// body that breaks off (a truncated record) ends there when `cut` is
// allowed, else throws std::runtime_error; so does a bad chunk size.
class ChunkedBody {
 public:
  ChunkedBody(PullBytes from, bool cutAllowed) : from_(std::move(from)), cutAllowed_(cutAllowed) {}
  std::size_t Read(char* out, std::size_t size);

 private:
  int Next();
  bool ReadSize();

  PullBytes from_;
  bool cutAllowed_;
  std::string piece_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::uint64_t left_ = 0;  // of the chunk in hand
  bool done_ = false;
};

// A gzip, zlib or raw deflate body ("Content-Encoding: gzip" or
// "deflate"), inflated, as ChunkedBody is undone.
class InflatedBody {
 public:
  InflatedBody(PullBytes from, bool cutAllowed);
  ~InflatedBody();
  InflatedBody(const InflatedBody&) = delete;
  InflatedBody& operator=(const InflatedBody&) = delete;
  std::size_t Read(char* out, std::size_t size);

 private:
  PullBytes from_;
  bool cutAllowed_;
  z_stream zip_{};
  bool started_ = false;
  bool done_ = false;
  std::string in_;
};

}  // namespace nimbrell
