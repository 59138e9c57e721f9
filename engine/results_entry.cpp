#include "results_entry.h"

namespace nimbrell {
namespace {

void AppendRightAligned(std::string& out, std::int64_t value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) out.append(width - digits.size(), ' ');
  out.append(digits);
}

std::string Counts(std::int64_t rows, std::int64_t columns, const std::string& fileName) {
  std::string entry;
  entry.reserve(18 + fileName.size());
  AppendRightAligned(entry, rows, 6);
  entry.push_back(' ');
  AppendRightAligned(entry, columns, 5);
  entry.append(" - ");
  entry.append(fileName);
  return entry;
}

}  // namespace

std::string TableEntry(std::int64_t rows, std::int64_t columns, const std::string& fileName,
                       const std::string& caption) {
  return Counts(rows, columns, fileName) + " = " + caption;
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
