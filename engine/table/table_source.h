#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "table/last_taken.h"
#include "table/table_writer.h"

namespace nimbrell {

// Where a run gets its tables from. The run first hands the source the
// whole input, then asks it for one table after another:
//
//   BeginInput(size)        once, before any bytes
//   TakeInput(bytes) ...    the bytes of the input file, in order
//   TakeTransportEncoding   at most once, for a page that came with one
//   EndInput()              once, after the last bytes
//   WriteNextTable(writer)  until it returns false
//
// The input's lines are counted, and shown, while the run reads: by the
// source as it takes the bytes when it offers to (CountsLines), else by the
// run itself. A source that reads wide input (ReadsWideInput) takes a page
// with a UTF-16 or UTF-32 byte order mark in UTF-8 (wide_input.h);
// otherwise the bytes are the file's. Any call may throw RunFailure (a
// failed write, a failure of the source's own); WriteNextTable lets
// RunStopped from the writer pass.
class TableSource {
 public:
  virtual ~TableSource() = default;

  // Whether the source counts the input's lines itself, by the rule of
  // line_ends.h, while it takes the bytes: it then calls onLine
  // with the count after every line, and a throw from onLine passes out of
  // TakeInput or EndInput. Asked once, before BeginInput.
  virtual bool CountsLines(std::function<void(std::int64_t lines)> onLine) {
    (void)onLine;
    return false;
  }

  // Whether the source takes a page with a UTF-16 or UTF-32 byte order mark
  // in UTF-8 instead of byte by byte. Asked once, before BeginInput.
  virtual bool ReadsWideInput() const { return false; }

  // size: the input file's size in bytes when it is known, else 0; a hint
  // for making room.
  virtual void BeginInput(std::uintmax_t size) = 0;
  // The next bytes of the input, in a piece of any size: a piece may
  // end inside a character or between the CR and the LF of a line end. The
  // bytes are valid only during the call.
  virtual void TakeInput(std::string_view bytes) = 0;
  // The charset label the page's transport named (a download's Content-Type
  // header). Only the grid reading heeds it, as a browser does; the classic
  // reading reads the bytes as they are.
  virtual void TakeTransportEncoding(std::string_view label) { (void)label; }
  virtual void EndInput() = 0;

  // Writes the next table through the writer (BeginTable ... EndTable, see
  // table_writer.h) and returns true, or returns false, writing nothing,
  // when no table is left. Once it has returned false it is not called
  // again.
  virtual bool WriteNextTable(TableWriter& writer) = 0;

  // The last row and cell taken so far in this run.
  virtual LastTaken last_taken() const = 0;
};

}  // namespace nimbrell
