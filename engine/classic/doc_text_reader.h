#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "classic/doc_text.h"
#include "text/line_ends.h"

namespace nimbrell {

// Turns the raw bytes of an input file into canonical UTF-8 text, line by
// line: lines end as line_ends.h tells, every line is preceded by one blank,
// and a line end at the very end of the file gives no further empty line.
// Each well-formed UTF-8 sequence of the input is one character; every other
// byte is one Windows-1252 character.
//
// The bytes may come in pieces of any size: the first bytes of a character
// that the end of a piece cuts are kept until the next piece completes it.
class DocTextReader {
 public:
  // expectedSize: the input's size when known (room is made for it), else 0.
  // onLine, when given, is called after every line with the number of lines
  // so far; the lines are counted in the same pass that converts them.
  explicit DocTextReader(std::size_t expectedSize = 0,
                         std::function<void(std::int64_t lines)> onLine = {});

  // Adds the next bytes of the input.
  void Feed(std::string_view bytes);

  // Ends the input (a character still cut stays cut) and hands over the text.
  DocString Finish();

 private:
  std::size_t Convert(std::string_view bytes, bool atEnd);
  void EndLine(bool emptyLine);

  DocString text_;
  std::function<void(std::int64_t lines)> onLine_;
  LineEnds lines_;
  char carried_[4] = {};  // the start of a character cut by the end of a piece
  std::size_t carriedLength_ = 0;
};

}  // namespace nimbrell
