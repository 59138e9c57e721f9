#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "nimbrell/convert.h"
#include "speed/huge_pages.h"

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
// As everywhere in the engine, cheap accessors are spelled in lower case and
// operations in PascalCase.
class DocText {
 public:
  DocText() = default;
  explicit DocText(DocString text) : buf_(std::move(text)) {}
  explicit DocText(std::string_view text) : buf_(text) {}
  explicit DocText(const char* text) : DocText(std::string_view(text)) {}

  std::size_t size() const { return head_size() + (buf_.size() - rest_); }
  bool empty() const { return size() == 0; }

  // The logical text, for tests and diagnostics.
  std::string str() const;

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

// Turns the raw bytes of an input file into canonical UTF-8 text, line by
// line: LF, CR LF or a lone CR end a line and are not part of it, every line
// is preceded by one blank, and a line end at the very end of the file gives
// no further empty line. Each well-formed UTF-8 sequence of the input is one
// character; every other byte is one Windows-1252 character.
//
// The bytes may come in pieces of any size: the first bytes of a character
// that the end of a piece cuts are kept until the next piece completes it.
class DocTextReader {
 public:
  // expectedSize: the input's size when known (room is made for it), else 0.
  // onLine, when given, is called after every line with the number of lines
  // so far, counted as LineCounter counts them.
  explicit DocTextReader(std::size_t expectedSize = 0,
                         std::function<void(std::int64_t lines)> onLine = {});

  // Adds the next bytes of the input.
  void Feed(std::string_view bytes);

  // Ends the input (a character still cut stays cut) and hands over the text.
  DocString Finish();

 private:
  std::size_t Convert(std::string_view bytes, bool atEnd);
  void EndLine();

  DocString text_;
  std::function<void(std::int64_t lines)> onLine_;
  std::int64_t lines_ = 0;
  char carried_[4] = {};  // the start of a character cut by the end of a piece
  std::size_t carriedLength_ = 0;
  bool atLineStart_ = true;
  bool afterCr_ = false;  // the last line ended in CR; an LF right after it is part of that end
};

// Converts raw input bytes to the text the run works on, in one go.
std::string DocTextFromBytes(std::string_view bytes);

// Counts the lines of raw input bytes as they arrive, by the rule of
// DocTextReader: LF, CR LF or a lone CR end a line, and a last line without
// a line end counts once the input ends. This is the progress a run shows
// while it reads, whatever then reads the tables.
class LineCounter {
 public:
  // Called after every line with the number of lines so far. It may throw to
  // abandon the reading.
  using LineCallback = std::function<void(std::int64_t lines)>;

  explicit LineCounter(LineCallback onLine) : onLine_(std::move(onLine)) {}

  // Counts the lines the next bytes end; pieces may be of any size.
  void Feed(std::string_view bytes);
  // Ends the input: a last line without a line end counts now.
  void Finish();

  std::int64_t lines() const { return lines_; }

 private:
  void EndLine();

  LineCallback onLine_;
  std::int64_t lines_ = 0;
  bool inLine_ = false;   // bytes of a line have come since the last line end
  bool afterCr_ = false;  // the last byte was a CR
};

// Reads the file at path from its start to its end (standard input from
// where it stands, for kStandardInputName): onSize is called once,
// before any bytes, with the file's size (0 when it cannot be told), then
// onBytes with each piece of the raw bytes, in order. A missing file throws
// RunFailure "File not found: PATH"; any other failure to open or read it
// throws the system's message for it.
void ReadInputFile(const std::string& path, const std::function<void(std::uintmax_t size)>& onSize,
                   const std::function<void(std::string_view bytes)>& onBytes);

}  // namespace nimbrell
