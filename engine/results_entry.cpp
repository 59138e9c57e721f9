#include "results_entry.h"

#include <charconv>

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
  AppendCounts(entry, rows, columns, fileName);
  entry.append(" = ");
  entry.append(caption);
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
