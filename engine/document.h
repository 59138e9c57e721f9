#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace nimbrell {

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
  explicit DocText(std::string text) : buf_(std::move(text)) {}

  std::size_t size() const { return head_ + (buf_.size() - rest_); }
  bool empty() const { return size() == 0; }

  // The logical text, for tests and diagnostics.
  std::string str() const;

  // The bytes from position head_size() on, untouched since they were read.
  std::size_t head_size() const { return head_; }
  std::string_view rest() const { return std::string_view(buf_).substr(rest_); }

  // Makes [0, end) contiguous and returns a view of [from, end). The view
  // stays valid until the next call of contiguous() or cut().
  std::string_view contiguous(std::size_t from, std::size_t end);

  // Removes [from, to); from must lie within the contiguous head.
  void cut(std::size_t from, std::size_t to);

  // Up to n bytes on each side of the end of the head, joined: the text
  // around the place of the last cut.
  std::string around_head_end(std::size_t n) const;

  // The buffer the loader fills; the whole of it is the rest.
  std::string& storage() { return buf_; }

 private:
  std::string buf_;
  std::size_t head_ = 0;  // [0, head_) of buf_ is the head
  std::size_t rest_ = 0;  // [rest_, end) of buf_ is the rest
};

// Reads an input file into canonical UTF-8 text, line by line: LF, CR LF or
// a lone CR end a line and are not part of it, every line is preceded by one
// blank, and a line end at the very end of the file gives no further empty
// line. Each well-formed UTF-8 sequence of the input is one character; every
// other byte is one Windows-1252 character.
class DocTextReader {
 public:
  // Called after every line with the number of lines read so far. It may
  // throw to abandon the reading.
  using LineCallback = std::function<void(std::int64_t lines)>;

  DocTextReader(std::string& out, LineCallback onLine)
      : out_(out), onLine_(std::move(onLine)) {}

  // Adds the next bytes of the input and returns how many it consumed: all
  // of them when atEnd, else all but the first bytes of a character that the
  // end of the chunk may have cut (at most 3), which the caller passes again
  // in front of the next chunk.
  std::size_t Feed(std::string_view bytes, bool atEnd);

  // Ends the input: a last line without a line end counts now.
  void Finish();

  std::int64_t lines() const { return lines_; }

 private:
  void EndLine();

  std::string& out_;
  LineCallback onLine_;
  std::int64_t lines_ = 0;
  bool atLineStart_ = true;
  bool afterCr_ = false;  // the last line ended in CR; an LF right after it is part of that end
};

// Converts raw input bytes to the text the run works on, in one go.
std::string DocTextFromBytes(std::string_view bytes);

}  // namespace nimbrell
