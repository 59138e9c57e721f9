#include "results_entry.h"

#include <charconv>

#include "huge_pages.h"

namespace nimbrell {
namespace {

void AppendRightAligned(std::string& out, std::int64_t value, std::size_t width) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  const auto length = static_cast<std::size_t>(end - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, length);
}

void AppendCounts(std::string& entry, std::int64_t rows, std::int64_t columns,
                  const std::string& fileName) {
  AppendRightAligned(entry, rows, 6);
  entry.push_back(' ');
  AppendRightAligned(entry, columns, 5);
  entry.append(" - ");
  entry.append(fileName);
}

std::string Counts(std::int64_t rows, std::int64_t columns, const std::string& fileName) {
  std::string entry;
  entry.reserve(18 + fileName.size());
  AppendCounts(entry, rows, columns, fileName);
  return entry;
}

}  // namespace

void FormatTableEntry(std::string& entry, std::int64_t rows, std::int64_t columns,
                      const std::string& fileName, std::string_view caption) {
  entry.clear();
  // 6 + 1 + 5 digits at least, " - ", " = ": a long caption's room comes in
  // huge pages.
  ReserveInHugePages(entry, 18 + fileName.size() + caption.size());
  AppendCounts(entry, rows, columns, fileName);
  entry.append(" = ");
  entry.append(caption);
}

bool UpdateEntryCounts(std::string& entry, std::int64_t rows, std::int64_t columns,
                       std::string_view fileName, std::string_view caption) {
  constexpr std::size_t kRowsWidth = 6, kColumnsWidth = 5;
  constexpr std::size_t kColumnsAt = kRowsWidth + 1, kCountsEnd = kColumnsAt + kColumnsWidth;
  const std::string_view text(entry);
  const bool fitted = text.size() == kCountsEnd + 3 + fileName.size() + 3 + caption.size() &&
                      text[kRowsWidth] == ' ' && text.substr(kCountsEnd, 3) == " - " &&
                      text.substr(kCountsEnd + 3, fileName.size()) == fileName &&
                      text.substr(kCountsEnd + 3 + fileName.size(), 3) == " = " &&
                      text.substr(text.size() - caption.size()) == caption;
  if (!fitted || rows < 0 || rows >= 1000000 || columns < 0 || columns >= 100000) return false;
  auto writeRightAligned = [&entry](std::size_t at, std::size_t width, std::int64_t value) {
    for (std::size_t i = width; i-- > 0;) {
      entry[at + i] = (value > 0 || i == width - 1) ? static_cast<char>('0' + value % 10) : ' ';
      value /= 10;
    }
  };
  writeRightAligned(0, kRowsWidth, rows);
  writeRightAligned(kColumnsAt, kColumnsWidth, columns);
  return true;
}

std::string TableEntry(std::int64_t rows, std::int64_t columns, const std::string& fileName,
                       std::string_view caption) {
  std::string entry;
  FormatTableEntry(entry, rows, columns, fileName, caption);
  return entry;
}

std::string FirstTableEntry(const std::string& fileName) { return Counts(0, 0, fileName); }

std::string TableFileName(const std::string& baseName, std::int64_t tableNo,
                          std::string_view extension) {
  std::string name = baseName;
  if (tableNo >= 0 && tableNo < 10) name.push_back('0');
  name += std::to_string(tableNo);
  name += extension;
  return name;
}

}  // namespace nimbrell
