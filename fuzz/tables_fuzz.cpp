// Fuzzes the reading of a document and the isolation and extraction of its
// tables, without files.
//
// Properties:
// - reading the bytes in pieces of any size gives the same text and line
//   count as reading them at once, that text is well-formed UTF-8, and LF,
//   CR LF and a lone CR each count as one line end;
// - every table cut out makes the document shorter, and there are never more
//   tables than "<" characters, so the loop always ends;
// - every line written holds only TAB and codes 32 to 127;
// - a table writes one line per row plus at most one caption line, and its
//   entry shows the rows handed to the writer, its widest row and its
//   caption.
// The separator mode the extraction asks for changes from call to call, as
// when the user switches it during a run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "classic/doc_text.h"
#include "classic/doc_text_reader.h"
#include "classic/table_extraction.h"
#include "classic/table_isolation.h"
#include "properties.h"
#include "run/line_counter.h"
#include "table_entry.h"
#include "table_files.h"
#include "text/text.h"
#include "whole_text.h"

namespace {

using namespace nimbrell;
using fuzz::Require;

// Reads the bytes in pieces of the given size, as a run hands them over,
// counting their lines on the way as the run's counter does.
std::string ReadInPieces(std::string_view bytes, std::size_t chunkSize, std::int64_t& lines) {
  DocTextReader reader;
  std::int64_t lastSeen = 0;
  LineCounter counter([&lastSeen](std::int64_t n) {
    Require(n == lastSeen + 1, "lines are counted one by one");
    lastSeen = n;
  });
  for (std::size_t pos = 0; pos < bytes.size(); pos += chunkSize) {
    reader.Feed(bytes.substr(pos, chunkSize));
    counter.Feed(bytes.substr(pos, chunkSize));
  }
  counter.Finish();
  lines = lastSeen;
  const DocString text = reader.Finish();
  return std::string(text.data(), text.size());
}

// The number of lines a person sees in the bytes.
std::int64_t LinesSeen(std::string_view bytes) {
  std::int64_t lines = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
      ++lines;
    }
  }
  const char last = bytes.empty() ? '\n' : bytes.back();
  return lines + (last != '\n' && last != '\r');
}

bool IsWellFormedUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p < end) {
    const std::size_t length = WellFormedUtf8Length(p, end);
    if (length == 0) return false;
    p += length;
  }
  return true;
}

// The separator modes a run's view reports, changing from call to call: two
// bits of the choice byte per call, round and round.
class ChangingMode {
 public:
  explicit ChangingMode(unsigned char modes) : modes_(modes) {}
  SeparatorMode operator()() {
    return static_cast<SeparatorMode>((modes_ >> (2 * (calls_++ % 4))) & 3);
  }

 private:
  unsigned char modes_;
  unsigned calls_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Choices choices(data, size);
  const std::size_t chunkSize = 1 + choices.Byte() % 16;
  const unsigned char modes = choices.Byte();
  const bool tabSeparator = choices.Byte() & 1;
  const std::string_view bytes = choices.Rest();

  std::int64_t lines = 0;
  std::string text = ReadInPieces(bytes, chunkSize, lines);
  const std::string whole = test_support::DocTextFromBytes(bytes);
  Require(text == whole, "reading in pieces gives the text read at once", bytes);
  Require(IsWellFormedUtf8(text), "the text read is well-formed UTF-8", bytes);
  Require(lines == LinesSeen(bytes), "LF, CR LF and a lone CR each end one line", bytes);

  const std::size_t maxTables = static_cast<std::size_t>(std::count(text.begin(), text.end(), '<'));
  DocText doc = test_support::DocTextOf(text);
  TableIsolation isolation(doc);
  test_support::TableFiles files;
  TableExtraction tableExtraction(tabSeparator ? '\t' : ',', ChangingMode(modes));
  std::size_t tables = 0;
  while (true) {
    const std::size_t before = doc.size();
    const IsolatedTable table = isolation.IsolateNextTable();
    if (!table.found) break;
    ++tables;
    Require(tables <= maxTables, "there are no more tables than \"<\" characters", bytes);
    Require(table.isLastTable || doc.size() < before, "cutting a table out shortens the document",
            bytes);

    const test_support::WrittenTable written = files.Write(
        [&](TableWriter& writer) { tableExtraction.ExtractTable(table.tableText, writer); });
    for (const std::string& line : written.lines) {
      Require(fuzz::IsOutputText(line), "output lines hold only TAB and codes 32 to 127", line);
    }
    const auto rows = static_cast<std::size_t>(written.rowsHandedOver);
    Require(written.lines.size() == rows || written.lines.size() == rows + 1,
            "a table writes a line per row and at most one caption line", table.tableText);
    const test_support::EntryParts shown =
        test_support::PartsOfEntry(written.entry, written.fileName);
    Require(shown.columns >= 0 && fuzz::IsOutputText(shown.caption), "the caption is cleaned",
            table.tableText);
    if (rows > 0) {
      Require(shown.rows == written.rowsHandedOver &&
                  written.entry == test_support::EntryText(written.rowsHandedOver, shown.columns,
                                                           written.fileName, shown.caption),
              "the entry shows the rows, in the layout of an entry", table.tableText);
    }
    if (table.isLastTable) break;
  }
  return 0;
}
