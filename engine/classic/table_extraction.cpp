#include "classic/table_extraction.h"

#include <algorithm>
#include <optional>

#include "classic/clear_text.h"
#include "memory/huge_pages.h"
#include "classic/table_tag_scan.h"
#include "text/ascii_caseless.h"
#include "text/caseless_search.h"
#include "text/text.h"

namespace nimbrell {
namespace {

constexpr std::string_view kCaption = "<CAPTION";
constexpr std::string_view kCaptionEnd = "</CAPTION>";
constexpr std::string_view kRow = PatternOf(TableTag::Row);
constexpr std::string_view kRowEnd = PatternOf(TableTag::RowEnd);
constexpr std::string_view kHeaderCell = PatternOf(TableTag::HeaderCell);
constexpr std::string_view kDataCell = PatternOf(TableTag::DataCell);
constexpr std::string_view kHeaderCellEnd = PatternOf(TableTag::HeaderCellEnd);
constexpr std::string_view kDataCellEnd = PatternOf(TableTag::DataCellEnd);
constexpr std::string_view kColSpan = "ColSpan=";
constexpr std::string_view kRowSpan = "RowSpan=";
constexpr std::size_t kKeptLineCapacity = 1 << 20;
// A cell at least this long gets its room in the line in huge pages.
constexpr std::size_t kLongCell = 1 << 20;

// The offsets the rules step by, from the patterns they step over.
static_assert(kHeaderCell.size() == kDataCell.size() &&
                  kHeaderCellEnd.size() == kDataCellEnd.size(),
              "header and data cells are stepped over alike");
// A row starts one character past its "<TR", four characters after the
// tag's start: inside the tag when the tag has attributes, which does no
// harm, since only cell tags are looked for in a row.
constexpr std::size_t kRowStart = kRow.size() + 1;
// With no "<TR" left, the start is reckoned from a "<TR" one character
// before the table's text: only a cell tag among the text's first three
// characters then begins a first row.
constexpr std::size_t kRowStartWithoutTag = kRowStart - 1;
// The next row is searched from past "</TR" and the character after it.
constexpr std::size_t kPastRowEnd = kRowEnd.size() + 1;
// A cell tag's attributes stand between "<TD" (or "<TH") and its first ">".
constexpr std::size_t kCellTagName = kDataCell.size();
// The next cell is searched from the last character of "</TD>" (or "</TH>").
constexpr std::size_t kCellEndLast = kDataCellEnd.size() - 1;

// Appends the text, in quotation marks when quoted.
void AppendItem(std::string& out, std::string_view text, bool quoted) {
  if (quoted) out.push_back('"');
  out.append(text);
  if (quoted) out.push_back('"');
}

}  // namespace

// The searches of one table: its row and cell tags in one pass (TableTagScan).
class TableExtraction::Searches {
 public:
  Searches(TableTagScan& tags, std::string_view table) : tags_(tags) { tags_.Reset(table); }

  std::size_t From(TableTag tag, std::size_t start) { return tags_.From(tag, start); }

  // The first occurrence at or after start that lies wholly before end.
  std::size_t Within(TableTag tag, std::size_t start, std::size_t end) {
    const std::size_t at = tags_.From(tag, start);
    return at != kNotFound && at + PatternOf(tag).size() <= end ? at : kNotFound;
  }

 private:
  TableTagScan& tags_;
};

struct TableExtraction::Row {
  std::size_t start = 0;  // the row's text is [start, end) of the table's text
  std::size_t end = 0;
  std::size_t next = 0;        // where the search for the following row starts
  std::size_t cellSearch = 0;  // where the next cell tag is searched from
};

// Room in the line for more bytes: a long cell's room comes in huge pages,
// and grows geometrically like any other.
void TableExtraction::MakeLineRoom(std::size_t more) {
  const std::size_t needed = lineText_.size() + more;
  if (needed <= lineText_.capacity() || more < kLongCell) return;
  ReserveInHugePages(lineText_, std::max(needed, 2 * lineText_.capacity()));
}

bool TableExtraction::Quoted(std::string_view text) {
  switch (currentMode_()) {
    case SeparatorMode::CommaAllQuote: return true;
    case SeparatorMode::CommaAlphaQuote: return HasLetters(text);
    case SeparatorMode::Tab:
    case SeparatorMode::Comma: break;
  }
  return false;
}

void TableExtraction::WriteCaption(std::string_view table, TableWriter& writer) {
  const std::size_t open = FindCaseless(table, 0, kCaption);
  if (open == kNotFound) return;
  const std::size_t tagEnd = FindByte(table, open + kCaption.size(), '>');
  const std::size_t start = tagEnd == kNotFound ? 0 : tagEnd + 1;
  const std::size_t close = FindCaseless(table, start, kCaptionEnd);
  if (close == kNotFound || close <= start) return;  // no closing tag, or nothing between
  std::string cleaned(table.substr(start, close - start));
  ClearTextInPlace(cleaned);
  // The caption is tested for letters after cleaning.
  std::string caption;
  AppendItem(caption, cleaned, Quoted(cleaned));
  writer.WriteRow(TableRow(caption));
  captionLine_ = true;
  values_.tableCaption = std::move(caption);
}

void TableExtraction::ApplySpans(std::string_view attrs, std::int64_t colNo) {
  // The first occurrence of a span's name ends at the first "=" that the
  // name stands right before; its value is the one character after the "=".
  static_assert(kColSpan.size() == kRowSpan.size() && kColSpan.back() == '=' &&
                kRowSpan.back() == '=');
  constexpr std::size_t kNameLength = kColSpan.size() - 1;
  const std::string_view colName = kColSpan.substr(0, kNameLength);
  const std::string_view rowName = kRowSpan.substr(0, kNameLength);
  auto valueAfter = [attrs](std::size_t equals) -> int {
    if (equals + 1 >= attrs.size()) return 0;
    const char c = attrs[equals + 1];
    return c >= '0' && c <= '9' ? c - '0' : 0;
  };
  int columns = 0, rows = 0;
  bool colFound = false, rowFound = false;
  for (std::size_t equals = FindByte(attrs, kNameLength, '=');
       equals != kNotFound && !(colFound && rowFound); equals = FindByte(attrs, equals + 1, '=')) {
    const std::size_t name = equals - kNameLength;
    if (!colFound && MatchesCaseless(attrs, name, colName)) {
      colFound = true;
      columns = valueAfter(equals);
    } else if (!rowFound && MatchesCaseless(attrs, name, rowName)) {
      rowFound = true;
      rows = valueAfter(equals);
    }
  }
  if (columns >= 2) lineText_.append(static_cast<std::size_t>(columns - 1), '\t');
  if (rows >= 2) {
    const auto slot = static_cast<std::size_t>(colNo);
    if (rowSpanLeft_.size() <= slot) rowSpanLeft_.resize(slot + 1, 0);
    rowSpanLeft_[slot] = static_cast<std::uint8_t>(rows - 1);
  }
}

// Takes the next cell of the row into its slot. Returns false when the row
// has no further cell: none is left, or the next one lacks the ">" of its
// opening tag or its closing tag.
bool TableExtraction::TakeCell(std::string_view table, Row& row, Searches& search,
                               std::int64_t colNo, bool firstRow) {
  const std::size_t header = search.Within(TableTag::HeaderCell, row.cellSearch, row.end);
  const std::size_t data = search.Within(TableTag::DataCell, row.cellSearch, row.end);
  const bool isHeader = header != kNotFound && (data == kNotFound || header < data);
  const std::size_t cellPos = isHeader ? header : data;
  if (cellPos == kNotFound) return false;
  // Cells follow one another, so no stretch is searched for ">" twice.
  const std::size_t tagEnd = FindByte(table.substr(0, row.end), cellPos + kCellTagName, '>');
  if (tagEnd == kNotFound) return false;
  const TableTag endTag = isHeader ? TableTag::HeaderCellEnd : TableTag::DataCellEnd;
  const std::size_t close = search.Within(endTag, tagEnd + 1, row.end);
  if (close == kNotFound) return false;
  row.cellSearch = close + kCellEndLast;

  const std::string_view cell = table.substr(tagEnd + 1, close - tagEnd - 1);
  // A cell is tested for letters before cleaning: its tags and entity names count.
  const bool quoted = Quoted(cell);
  lastTaken_.NoteCell(cell, quoted);
  if (colNo != 1) lineText_.push_back(separator_);
  if (colNo == 1 && firstRow && values_.tableCaption.empty()) {
    // The first cell stands in for a missing caption; it enters the line
    // cleaned, and is cleaned once more with the whole line.
    std::string caption;
    ReserveInHugePages(caption, cell.size() + 2);
    AppendItem(caption, cell, quoted);
    ClearTextInPlace(caption);
    MakeLineRoom(caption.size());
    lineText_.append(caption);
    lastTaken_.NoteCellIsCaption();
    values_.tableCaption = std::move(caption);
  } else {
    MakeLineRoom(cell.size() + 2);
    AppendItem(lineText_, cell, quoted);
  }
  const std::size_t attrs = cellPos + kCellTagName;
  if (tagEnd > attrs) ApplySpans(table.substr(attrs, tagEnd - attrs), colNo);
  return true;
}

// The next row, searched from rowPos, or none when no row is left.
std::optional<TableExtraction::Row> TableExtraction::FindRow(std::string_view table,
                                                             Searches& search, std::size_t rowPos,
                                                             bool firstRow) const {
  const std::size_t tr = search.From(TableTag::Row, rowPos);
  std::size_t start = tr == kNotFound ? AdvanceChars(table, 0, kRowStartWithoutTag)
                                      : AdvanceChars(table, tr, kRowStart);
  bool startedByCell = false;
  if (firstRow) {
    // Cells before the first row tag form the first row.
    for (std::size_t cell :
         {search.From(TableTag::HeaderCell, rowPos), search.From(TableTag::DataCell, rowPos)}) {
      if (cell != kNotFound && cell < start) {
        start = cell;
        startedByCell = true;
      }
    }
  }
  if (tr == kNotFound && !startedByCell) return std::nullopt;

  // The row ends at its "</TR", or at the next "<TR" when that comes first.
  const std::size_t rowEnd = search.From(TableTag::RowEnd, start);
  const std::size_t nextRow = search.From(TableTag::Row, start);
  Row row;
  row.start = row.cellSearch = start;
  if (rowEnd != kNotFound && (nextRow == kNotFound || rowEnd < nextRow)) {
    row.end = rowEnd;
    row.next = AdvanceChars(table, rowEnd, kPastRowEnd);
  } else if (nextRow != kNotFound) {
    row.end = row.next = nextRow;
  } else {
    // The rest of the table is the last row; the search goes on from its
    // last character, where no row tag can begin.
    row.end = std::max(start, table.size());
    row.next = row.end > 0 ? row.end - 1 : 0;
  }
  return row;
}

// Builds the row's line slot by slot, writes it and hands the row over.
void TableExtraction::WriteRow(std::string_view table, Row& row, Searches& search,
                               std::int64_t rowNo, TableWriter& writer) {
  const std::size_t start = std::min(row.start, table.size());
  lastTaken_.NoteRow(table.substr(start, row.end - start));
  lineText_.clear();
  for (std::int64_t colNo = 1;; ++colNo) {
    const auto slot = static_cast<std::size_t>(colNo);
    if (slot < rowSpanLeft_.size() && rowSpanLeft_[slot] > 0) {
      // The slot is taken by a cell from a row above.
      if (colNo > 1) lineText_.push_back('\t');
      --rowSpanLeft_[slot];
    } else if (!TakeCell(table, row, search, colNo, rowNo == 1)) {
      break;
    }
    values_.maxCols = std::max(values_.maxCols, colNo);
  }
  ClearTextInPlace(lineText_);
  writer.WriteRow(TableRow(lineText_));
  // A huge line (one giant cell) is not kept around while the entry is
  // refreshed: the caption may hold the same text once more.
  if (lineText_.capacity() > kKeptLineCapacity) std::string().swap(lineText_);
  writer.RowFinished({.row = rowNo,
                      .columns = values_.maxCols,
                      .captionLine = captionLine_,
                      .caption = values_.tableCaption});
}

void TableExtraction::ExtractTable(std::string_view tableText, TableWriter& writer) {
  const LastTakenTracker::Keeper keeper(lastTaken_);
  lastTaken_.BeginTable(values_.tableCaption);
  values_ = TableValues{};
  captionLine_ = false;
  rowSpanLeft_.clear();

  const std::string_view table = tableText;
  WriteCaption(table, writer);
  Searches search(tagScan_, table);
  std::size_t rowPos = 0;
  for (std::int64_t rowNo = 1;; ++rowNo) {
    std::optional<Row> row = FindRow(table, search, rowPos, rowNo == 1);
    if (!row) break;
    rowPos = row->next;
    WriteRow(table, *row, search, rowNo, writer);
  }
}

}  // namespace nimbrell
