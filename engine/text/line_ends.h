#pragma once

#include <cstdint>

namespace nimbrell {

// The one rule by which input lines end and are counted: LF, CR LF or a
// lone CR end a line and are not part of it, and a last line without a line
// end counts once the input ends. The bytes may come in pieces of any size:
// a CR at the end of one piece and an LF at the start of the next are one
// line end.
//
// The reader of the bytes finds the CR and LF bytes itself (however fast it
// can) and tells the count about them and about the bytes between them.
class LineEnds {
 public:
  // A CR or LF byte: returns true when it ends a line, which is then
  // counted; false for the LF of a CR LF pair.
  bool EndsLine(char c) {
    const bool secondOfPair = c == '\n' && afterCr_;
    afterCr_ = c == '\r';
    if (secondOfPair) return false;
    inLine_ = false;
    ++lines_;
    return true;
  }

  // Bytes of a line, no CR or LF among them.
  void LineBytes() {
    afterCr_ = false;
    inLine_ = true;
  }

  // The end of the input: returns true when a last line without a line end
  // is counted now.
  bool EndsInput() {
    if (!inLine_) return false;
    inLine_ = false;
    ++lines_;
    return true;
  }

  // Whether bytes of a line have come since the last line end.
  bool in_line() const { return inLine_; }
  std::int64_t lines() const { return lines_; }

 private:
  std::int64_t lines_ = 0;
  bool inLine_ = false;
  bool afterCr_ = false;  // the last byte was a CR
};

}  // namespace nimbrell
