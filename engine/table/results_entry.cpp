#include "table/results_entry.h"

#include <charconv>

#include "memory/huge_pages.h"

namespace nimbrell {
namespace {

// The layout of an entry: the counts right-aligned in their fields, then
// the file's name and the caption after their separators.
constexpr std::size_t kRowsWidth = 6;
constexpr std::size_t kColumnsWidth = 5;
constexpr std::size_t kColumnsAt = kRowsWidth + 1;  // after one blank
constexpr std::size_t kCountsEnd = kColumnsAt + kColumnsWidth;
constexpr std::string_view kBeforeFileName = " - ";
constexpr std::string_view kBeforeCaption = " = ";

// The largest count a field of the width holds.
constexpr std::int64_t FieldMax(std::size_t width) {
  std::int64_t max = 1;
  for (std::size_t i = 0; i < width; ++i) max *= 10;
  return max - 1;
}

void AppendRightAligned(std::string& out, std::int64_t value, std::size_t width) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  const auto length = static_cast<std::size_t>(end - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

// Writes a count that fits its field over the field at entry[at].
void WriteRightAligned(std::string& entry, std::size_t at, std::size_t width, std::int64_t value) {
  for (std::size_t i = width; i-- > 0;) {
    entry[at + i] = (value > 0 || i == width - 1) ? static_cast<char>('0' + value % 10) : ' ';
    value /= 10;
  }
}

void AppendCounts(std::string& entry, std::int64_t rows, std::int64_t columns,
                  const std::string& fileName) {
  AppendRightAligned(entry, rows, kRowsWidth);
  entry.push_back(' ');
  AppendRightAligned(entry, columns, kColumnsWidth);
  entry.append(kBeforeFileName);
  entry.append(fileName);
}

std::string Counts(std::int64_t rows, std::int64_t columns, const std::string& fileName) {
  std::string entry;
  entry.reserve(kCountsEnd + kBeforeFileName.size() + fileName.size());
  AppendCounts(entry, rows, columns, fileName);
  return entry;
}

}  // namespace

void FormatTableEntry(std::string& entry, std::int64_t rows, std::int64_t columns,
                      const std::string& fileName, std::string_view caption) {
  entry.clear();
  // A long caption's room comes in huge pages. (Counts too wide for their
  // fields widen the entry beyond this.)
  ReserveInHugePages(entry, kCountsEnd + kBeforeFileName.size() + fileName.size() +
                                kBeforeCaption.size() + caption.size());
  AppendCounts(entry, rows, columns, fileName);
  entry.append(kBeforeCaption);
  entry.append(caption);
}

bool UpdateEntryCounts(std::string& entry, std::int64_t rows, std::int64_t columns,
                       std::string_view fileName, std::string_view caption) {
  const std::string_view text(entry);
  const std::size_t captionAt =
      kCountsEnd + kBeforeFileName.size() + fileName.size() + kBeforeCaption.size();
  const bool fitted =
      text.size() == captionAt + caption.size() && text[kRowsWidth] == ' ' &&
      text.substr(kCountsEnd, kBeforeFileName.size()) == kBeforeFileName &&
      text.substr(kCountsEnd + kBeforeFileName.size(), fileName.size()) == fileName &&
      text.substr(captionAt - kBeforeCaption.size(), kBeforeCaption.size()) == kBeforeCaption &&
      text.substr(captionAt) == caption;
  if (!fitted || rows < 0 || rows > FieldMax(kRowsWidth) || columns < 0 ||
      columns > FieldMax(kColumnsWidth)) {
    return false;
  }
  WriteRightAligned(entry, 0, kRowsWidth, rows);
  WriteRightAligned(entry, kColumnsAt, kColumnsWidth, columns);
  return true;
}

std::string FirstTableEntry(const std::string& fileName) { return Counts(0, 0, fileName); }

}  // namespace nimbrell
