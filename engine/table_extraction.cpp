#include "table_extraction.h"

#include <algorithm>

#include "clear_text.h"
#include "text.h"

namespace nimbrell {
namespace {

constexpr std::string_view kCaption = "<CAPTION";
constexpr std::string_view kCaptionEnd = "</CAPTION>";
constexpr std::string_view kRow = "<TR";
constexpr std::string_view kRowEnd = "</TR";
constexpr std::string_view kHeaderCell = "<TH";
constexpr std::string_view kDataCell = "<TD";
constexpr std::string_view kHeaderCellEnd = "</TH>";
constexpr std::string_view kDataCellEnd = "</TD>";
constexpr std::string_view kColSpan = "ColSpan=";
constexpr std::string_view kRowSpan = "RowSpan=";
constexpr std::size_t kKeptLineCapacity = 1 << 20;

// A search for one pattern that remembers its last answer. Rows and cells
// are searched from positions that only move forward, so a pattern that is
// far away, or absent, is not searched for again from every start.
class ForwardSearch {
 public:
  ForwardSearch(std::string_view text, std::string_view pattern)
      : text_(text), pattern_(pattern) {}

  // The first occurrence at or after start.
  std::size_t From(std::size_t start) {
    if (!known_ || start < from_ || (found_ != kNotFound && start > found_)) {
      found_ = FindCaseless(text_, start, pattern_);
      from_ = start;
      known_ = true;
    }
    return found_;
  }

  // The first occurrence at or after start that lies wholly before end.
  std::size_t Within(std::size_t start, std::size_t end) {
    const std::size_t at = From(start);
    return at != kNotFound && at + pattern_.size() <= end ? at : kNotFound;
  }

 private:
  std::string_view text_;
  std::string_view pattern_;
  std::size_t from_ = 0;
  std::size_t found_ = kNotFound;
  bool known_ = false;
};

}  // namespace

class TableExtraction::Searches {
 public:
  explicit Searches(std::string_view table)
      : row(table, kRow), rowEnd(table, kRowEnd), headerCell(table, kHeaderCell),
        dataCell(table, kDataCell), headerCellEnd(table, kHeaderCellEnd),
        dataCellEnd(table, kDataCellEnd), tagEnd(table, ">") {}
  ForwardSearch row, rowEnd, headerCell, dataCell, headerCellEnd, dataCellEnd, tagEnd;
};

struct TableExtraction::Row {
  std::size_t start = 0;       // the row's text is [start, end) of the table's text
  std::size_t end = 0;
  std::size_t cellSearch = 0;  // where the next cell tag is searched from
};

// The failure message shows the last row and cell; a giant one is shown by
// its start, so that keeping it costs no second copy of a huge table.
std::string TableExtraction::Kept(std::string_view text, bool quoted) {
  constexpr std::size_t kLimit = 64 * 1024;
  std::string kept;
  if (quoted) kept.push_back('"');
  if (text.size() <= kLimit) {
    kept.append(text);
    if (quoted) kept.push_back('"');
    return kept;
  }
  std::size_t end = kLimit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  kept.append(text.substr(0, end));
  kept.append("...");
  return kept;
}

void TableExtraction::KeepLastTaken() {
  if (rowTaken_) lastTaken_.RowText = Kept(rowView_, false);
  if (cellTaken_) {
    lastCellIsCaption_ = cellIsCaption_;
    if (!cellIsCaption_) lastTaken_.CellText = Kept(cellView_, cellQuoted_);
  }
  rowTaken_ = cellTaken_ = false;
}

LastTaken TableExtraction::last_taken() const {
  return {lastTaken_.RowText,
          lastCellIsCaption_ ? Kept(values_.TableCaption, false) : lastTaken_.CellText};
}

bool TableExtraction::Quoted(std::string_view text) {
  switch (host_.CurrentSeparatorMode()) {
    case SeparatorMode::CommaAllQuote:
      return true;
    case SeparatorMode::CommaAlphaQuote:
      return HasLetters(text);
    case SeparatorMode::Tab:
    case SeparatorMode::Comma:
      break;
  }
  return false;
}

void TableExtraction::WriteCaption(std::string_view table) {
  const std::size_t open = FindCaseless(table, 0, kCaption);
  if (open == kNotFound) return;
  const std::size_t tagEnd = FindByte(table, open + kCaption.size(), '>');
  const std::size_t start = tagEnd == kNotFound ? 0 : tagEnd + 1;
  const std::size_t close = FindCaseless(table, start, kCaptionEnd);
  if (close == kNotFound || close <= start) return;  // no closing tag, or nothing between
  std::string caption(table.substr(start, close - start));
  ClearTextInPlace(caption);
  // The caption is tested for letters after cleaning.
  if (Quoted(caption)) caption = '"' + caption + '"';
  host_.WriteLine(caption);
  values_.TableCaption = std::move(caption);
}

void TableExtraction::ApplySpans(std::string_view attrs, std::int64_t colNo) {
  // A span's value is the one character right after the "=".
  auto spanAfter = [attrs](std::string_view name) -> int {
    const std::size_t at = FindCaseless(attrs, 0, name);
    if (at == kNotFound || at + name.size() >= attrs.size()) return 0;
    const char c = attrs[at + name.size()];
    return c >= '0' && c <= '9' ? c - '0' : 0;
  };
  const int columns = spanAfter(kColSpan);
  if (columns >= 2) lineText_.append(static_cast<std::size_t>(columns - 1), '\t');
  const int rows = spanAfter(kRowSpan);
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
  const std::size_t header = search.headerCell.Within(row.cellSearch, row.end);
  const std::size_t data = search.dataCell.Within(row.cellSearch, row.end);
  const bool isHeader = header != kNotFound && (data == kNotFound || header < data);
  const std::size_t cellPos = isHeader ? header : data;
  if (cellPos == kNotFound) return false;
  const std::size_t tagEnd = search.tagEnd.Within(cellPos + 3, row.end);
  if (tagEnd == kNotFound) return false;
  ForwardSearch& endSearch = isHeader ? search.headerCellEnd : search.dataCellEnd;
  const std::size_t close = endSearch.Within(tagEnd + 1, row.end);
  if (close == kNotFound) return false;
  row.cellSearch = close + 4;

  const std::string_view cell = table.substr(tagEnd + 1, close - tagEnd - 1);
  cellView_ = cell;
  cellTaken_ = true;
  cellIsCaption_ = false;
  // A cell is tested for letters before cleaning: its tags and entity names count.
  cellQuoted_ = Quoted(cell);
  if (colNo != 1) lineText_.push_back(separator_);
  if (colNo == 1 && firstRow && values_.TableCaption.empty()) {
    // The first cell stands in for a missing caption; it enters the line
    // cleaned, and is cleaned once more with the whole line.
    std::string caption;
    caption.reserve(cell.size() + 2);
    if (cellQuoted_) caption.push_back('"');
    caption.append(cell);
    if (cellQuoted_) caption.push_back('"');
    ClearTextInPlace(caption);
    lineText_.append(caption);
    cellIsCaption_ = true;
    values_.TableCaption = std::move(caption);
  } else {
    if (cellQuoted_) lineText_.push_back('"');
    lineText_.append(cell);
    if (cellQuoted_) lineText_.push_back('"');
  }
  if (tagEnd > cellPos + 3) ApplySpans(table.substr(cellPos + 3, tagEnd - cellPos - 3), colNo);
  return true;
}

void TableExtraction::ExtractTable(std::string_view TableText) {
  struct Keeper {
    TableExtraction& self;
    ~Keeper() { self.KeepLastTaken(); }
  } keeper{*this};

  const std::string_view table = TableText;
  if (lastCellIsCaption_) {
    lastTaken_.CellText = Kept(values_.TableCaption, false);
    lastCellIsCaption_ = false;
  }
  values_ = TableValues{};
  rowSpanLeft_.clear();
  WriteCaption(table);

  Searches search(table);
  std::size_t rowPos = 0;
  for (std::int64_t rowNo = 1;; ++rowNo) {
    // A row starts four characters after the start of its "<TR" tag.
    const std::size_t tr = search.row.From(rowPos);
    std::size_t start = AdvanceChars(table, tr == kNotFound ? 0 : tr, tr == kNotFound ? 3 : 4);
    bool startedByCell = false;
    if (rowNo == 1) {
      // Cells before the first row tag form the first row.
      for (std::size_t cell : {search.headerCell.From(rowPos), search.dataCell.From(rowPos)}) {
        if (cell != kNotFound && cell < start) {
          start = cell;
          startedByCell = true;
        }
      }
    }
    if (tr == kNotFound && !startedByCell) break;

    const std::size_t rowEnd = search.rowEnd.From(start);
    const std::size_t nextRow = search.row.From(start);
    Row row;
    row.start = row.cellSearch = start;
    if (rowEnd != kNotFound && (nextRow == kNotFound || rowEnd < nextRow)) {
      row.end = rowEnd;
      rowPos = AdvanceChars(table, rowEnd, 5);
    } else if (nextRow != kNotFound) {
      row.end = nextRow;
      rowPos = nextRow;
    } else {
      row.end = std::max(start, table.size());
      rowPos = row.end > 0 ? row.end - 1 : 0;
    }
    rowView_ = table.substr(std::min(start, table.size()), row.end - std::min(start, table.size()));
    rowTaken_ = true;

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
      values_.MaxCols = std::max(values_.MaxCols, colNo);
    }
    ClearTextInPlace(lineText_);
    host_.WriteLine(lineText_);
    // A huge line (one giant cell) is not kept around while the entry is
    // refreshed: the caption may hold the same text once more.
    if (lineText_.capacity() > kKeptLineCapacity) std::string().swap(lineText_);
    host_.RowFinished();
    values_.RowsShown = std::max(values_.RowsShown, rowNo);
  }
}

}  // namespace nimbrell
