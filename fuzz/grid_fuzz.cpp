// Fuzzes the grid reading of a page, in every separator style, without files.
//
// Properties:
// - any bytes give a finished reading, never a failure, unless the parse
//   needs more than its memory budget;
// - the parser handed the page in pieces (of a size the input's last byte
//   chooses) gives the tables of the parse of the whole page at once;
// - every field and every caption is well-formed UTF-8 without controls,
//   without blanks at either end and without two blanks in a row;
// - every row of a table has Width() fields;
// - every line, read back by the rules it was written by (a TAB split, or
//   RFC 4180 for the comma styles), gives back exactly its fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid_tables.h"
#include "grid_reading.h"
#include "properties.h"
#include "run/run_failure.h"
#include "text/text.h"

namespace {

using namespace nimbrell;
using fuzz::Require;
using test_support::GridLine;
using test_support::GridTablesText;
using test_support::ReadGridTables;

bool IsCleanText(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  for (; p < end;) {
    const std::size_t length = WellFormedUtf8Length(p, end);
    if (length == 0 || *p < 0x20 || *p == 0x7F) return false;
    p += length;
  }
  return text.empty() ||
         (text.front() != ' ' && text.back() != ' ' && text.find("  ") == std::string_view::npos);
}

// The fields of a line as a reader of its style sees them.
std::vector<std::string> ReadBack(std::string_view line, SeparatorMode mode) {
  std::vector<std::string> fields(1);
  if (mode == SeparatorMode::Tab) {
    for (char c : line) {
      if (c == '\t')
        fields.emplace_back();
      else
        fields.back().push_back(c);
    }
    return fields;
  }
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back().push_back(c);
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back().push_back('"');
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  Require(!quoted, "every quoted field is closed", line);
  return fields;
}

void CheckStyle(std::string_view page, SeparatorMode mode) {
  std::vector<std::string_view> fields;
  ReadGridTables(page, [&](GridTable& table) {
    Require(IsCleanText(table.Caption()), "the caption is clean text", table.Caption());
    while (table.NextRow(fields)) {
      Require(static_cast<std::int64_t>(fields.size()) == table.Width(),
              "every row has the table's width");
      const std::string line = GridLine(fields, mode);
      Require(line.find_first_of("\r\n") == std::string::npos, "a line holds no line end", line);
      const std::vector<std::string> back = ReadBack(line, mode);
      const std::size_t expected = fields.empty() ? 1 : fields.size();
      Require(back.size() == expected, "a line reads back with its number of fields", line);
      for (std::size_t i = 0; i < fields.size(); ++i) {
        Require(IsCleanText(fields[i]), "every field is clean text", fields[i]);
        Require(back[i] == fields[i], "every field reads back as written", line);
      }
    }
  });
}

// Pieces of 1 to 256 bytes: every boundary a token, a character reference,
// a UTF-8 character or a CR LF can be cut at, and more than one to a token.
void CheckPieces(std::string_view page) {
  if (page.empty()) return;
  const std::size_t piece = 1 + static_cast<unsigned char>(page.back());
  const std::string whole = GridTablesText(page, {.pieceBytes = page.size()});
  // Partial tokens kept between pieces take a little more memory.
  std::string inPieces;
  try {
    inPieces = GridTablesText(page, {.pieceBytes = piece});
  } catch (const MemoryBudgetFailure&) {
    return;
  }
  Require(
      inPieces == whole, "the page in pieces gives the tables of the whole page",
      std::to_string(piece) + "-byte pieces give:\n" + inPieces + "\nthe whole page:\n" + whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  try {
    for (SeparatorMode mode : {SeparatorMode::Tab, SeparatorMode::Comma,
                               SeparatorMode::CommaAllQuote, SeparatorMode::CommaAlphaQuote}) {
      CheckStyle(page, mode);
    }
    CheckPieces(page);
  } catch (const MemoryBudgetFailure&) {
    // A page built to make the parser copy elements over and over.
  } catch (const RunFailure& failure) {
    fuzz::Violated("any bytes give a finished reading", failure.what());
  }
  return 0;
}
