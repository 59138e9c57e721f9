#pragma once

// The delimited lines of the grid output: fields and lines, written so
// that a CSV or TSV reader gives back exactly the grid's fields and rows. (A
// table's entry shows its caption as a GridField.)

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "nimbrell/convert.h"
#include "table/table_row.h"

namespace nimbrell {

// A field as it stands in a line, quoted ("...", every '"' doubled) when a
// reader of the style would misread it bare. Comma styles: a field holding
// a ',', a '"' or a line break (CR, LF); also every field in CommaAllQuote
// and every field with letters in CommaAlphaQuote. TAB style: only a field
// that begins with a '"' (a TSV reader takes that quote as the start of a
// quoted field and joins the lines that follow into it); every other field
// as it is. (Fields and links never hold a TAB or a line break: cell text
// is collapsed, and links are cleaned of them as the URL parser does.)
std::string GridField(std::string_view text, SeparatorMode mode);

// Appends the fields joined by TAB or ",", each by GridField; no line end.
// In the comma styles a row of one empty field is written as "": a bare
// empty line is a row that CSV readers skip.
void AppendGridLine(std::string& out, std::span<const std::string_view> fields, SeparatorMode mode);

// As above, with each field whose cell has links written as its text and
// the links, each in angle brackets: "text <u1> <u2>", or "<u1>" for a cell
// without text; then quoted as any field. links may be null (none kept).
void AppendGridLine(std::string& out, std::span<const std::string_view> fields,
                    const RowLinks* links, SeparatorMode mode);

// Appends a field's text with its cell's links after it, unquoted, as the
// line above holds it: a row of such fields, without links, makes the same
// line as the row with them.
void AppendLinkedText(std::string& out, std::string_view text, std::span<const std::string> links);

// The most bytes AppendGridLine appends for the fields and links: every
// field quoted with each of its bytes doubled, and a separator after it.
std::size_t GridLineBound(std::span<const std::string_view> fields, const RowLinks* links);

// Makes grid rows' lines in one style, in storage reused from row to row.
class GridLineMaker final : public RowLineMaker {
 public:
  explicit GridLineMaker(SeparatorMode mode) : mode_(mode) {}

  std::string_view LineOf(std::span<const std::string_view> fields,
                          const RowLinks* links) override {
    line_.clear();
    AppendGridLine(line_, fields, links, mode_);
    return line_;
  }
  // The line made last.
  std::string_view line() const { return line_; }
  SeparatorMode mode() const { return mode_; }

 private:
  const SeparatorMode mode_;
  std::string line_;
};

}  // namespace nimbrell
