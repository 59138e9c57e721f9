#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "memory/huge_pages.h"

namespace nimbrell {

// The storage of a document's text while tables are cut out of it.
using DocString = std::basic_string<char, std::char_traits<char>, HugePageAllocator<char>>;

// The document while tables are cut out of it: a processed head followed by
// the untouched rest of the input, both in one buffer with a gap between
// them. Cutting a table truncates the head and moves the start of the rest,
// so no cut copies the document; bytes of the rest move into the head at
// most once, when a table's text has to be contiguous.
//
// Positions are 0-based byte offsets into the logical text (head + rest).
class DocText {
 public:
  DocText() = default;
  explicit DocText(DocString text) : buf_(std::move(text)) {}

  std::size_t size() const { return head_size() + (buf_.size() - rest_); }
  bool empty() const { return size() == 0; }

  // The bytes from position head_size() on, untouched since they were read.
  std::size_t head_size() const { return head_ - begin_; }
  std::string_view rest() const { return std::string_view(buf_).substr(rest_); }

  // Makes [0, end) contiguous and returns a view of [from, end). The view
  // stays valid until the next call of Contiguous(), Cut() or DropHead().
  std::string_view Contiguous(std::size_t from, std::size_t end);

  // Removes [from, to); from must lie within the contiguous head.
  void Cut(std::size_t from, std::size_t to);

  // The head is no longer needed but for its last keep bytes: the rest of
  // it goes, and the kept bytes move up against the rest, so that making
  // text after them contiguous moves nothing. Positions then count from the
  // first kept byte; returns how many bytes went.
  std::size_t DropHead(std::size_t keep);

  // Up to n bytes on each side of the end of the head, joined: the text
  // around the place of the last cut.
  std::string AroundHeadEnd(std::size_t n) const;

 private:
  DocString buf_;
  std::size_t begin_ = 0;  // [begin_, head_) of buf_ is the head
  std::size_t head_ = 0;
  std::size_t rest_ = 0;  // [rest_, end) of buf_ is the rest
};

}  // namespace nimbrell
