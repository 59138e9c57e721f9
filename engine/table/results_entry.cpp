#include "nimbrell/results_entry.h"

#include <charconv>
#include <string_view>

#include "memory/huge_pages.h"

namespace nimbrell {
namespace {

// The layout of a line: the counts right-aligned in their fields, then the
// entry's name and its caption part after their separators.
constexpr std::size_t kRowsWidth = 6;
constexpr std::size_t kColumnsWidth = 5;
constexpr std::string_view kBeforeName = " - ";
constexpr std::string_view kBeforeCaption = " = ";

void AppendRightAligned(std::string& out, std::int64_t value, std::size_t width) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  const auto length = static_cast<std::size_t>(end - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

void AppendName(std::string& out, const TableEntry& entry) {
  out.append(entry.file);
  if (entry.numbered) {
    out.append(" #");
    AppendRightAligned(out, entry.number, 0);
  }
  if (entry.sheet) {
    out.append(" [");
    out.append(*entry.sheet);
    out.push_back(']');
  }
}

void AppendCutNote(std::string& out, std::int64_t limit, std::string_view unit) {
  out.append("[cut at ");
  AppendRightAligned(out, limit, 0);
  out.push_back(' ');
  out.append(unit);
  out.push_back(']');
}

void AppendCaption(std::string& out, const TableEntry& entry) {
  if (!entry.caption) return;
  const std::size_t start = out.size();
  auto separate = [&] {
    if (out.size() > start) out.push_back(' ');
  };
  if (entry.cutAtColumns) AppendCutNote(out, *entry.cutAtColumns, "columns");
  if (entry.cutAtRows) {
    separate();
    AppendCutNote(out, *entry.cutAtRows, "rows");
  }
  if (entry.cutAtCells) {
    separate();
    AppendCutNote(out, entry.cutAtCells->maxCells,
                  entry.cutAtCells->byPage ? "cells on the page" : "cells");
  }
  if (entry.cutAtSpannedText) {
    separate();
    AppendCutNote(out, entry.cutAtSpannedText->maxBytes,
                  entry.cutAtSpannedText->byPage ? "bytes of spanned text on the page"
                                                 : "bytes of spanned text");
  }
  if (!entry.caption->empty()) {
    separate();
    out.append(*entry.caption);
  }
}

// An upper bound of the line's length when its counts fit their fields.
std::size_t LineBound(const TableEntry& entry) {
  constexpr std::size_t kNumber = 2 + 20;  // " #" and the digits of any count
  constexpr std::size_t kCutNote = 48;     // with its blank
  std::size_t bound = kRowsWidth + 1 + kColumnsWidth + kBeforeName.size() + entry.file.size();
  if (entry.numbered) bound += kNumber;
  if (entry.sheet) bound += entry.sheet->size() + 3;
  if (!entry.caption) return bound;
  bound += kBeforeCaption.size() + entry.caption->size();
  if (entry.cutAtRows) bound += kCutNote;
  if (entry.cutAtCells) bound += kCutNote;
  if (entry.cutAtSpannedText) bound += kCutNote;
  return bound;
}

}  // namespace

std::string EntryLine(const TableEntry& entry) {
  std::string line;
  // A long caption's room comes in huge pages.
  ReserveInHugePages(line, LineBound(entry));
  AppendRightAligned(line, entry.rows, kRowsWidth);
  line.push_back(' ');
  AppendRightAligned(line, entry.columns, kColumnsWidth);
  line.append(kBeforeName);
  AppendName(line, entry);
  if (entry.caption) {
    line.append(kBeforeCaption);
    AppendCaption(line, entry);
  }
  return line;
}

std::string EntryName(const TableEntry& entry) {
  std::string name;
  AppendName(name, entry);
  return name;
}

std::string EntryCaption(const TableEntry& entry) {
  std::string caption;
  AppendCaption(caption, entry);
  return caption;
}

}  // namespace nimbrell
