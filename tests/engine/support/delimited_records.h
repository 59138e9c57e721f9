#pragma once

// A grid file read back as a spreadsheet's CSV or TSV reader reads it: a
// record ends at CR LF, CR or LF outside quotes; a field that begins with a
// quote runs to its closing quote ("" inside is one quote), line breaks
// and separators included. In the comma styles an empty line is no record;
// in the TAB style it is a record of one empty field.

#include <string>
#include <string_view>
#include <vector>

#include "nimbrell/convert.h"

namespace nimbrell::test_support {

inline std::vector<std::vector<std::string>> DelimitedRecords(std::string_view file,
                                                              SeparatorMode mode) {
  const char separator = mode == SeparatorMode::Tab ? '\t' : ',';
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record(1);
  bool quoted = false;
  bool lineEmpty = true;
  for (std::size_t i = 0; i < file.size(); ++i) {
    const char c = file[i];
    if (quoted) {
      if (c != '"') {
        record.back().push_back(c);
      } else if (i + 1 < file.size() && file[i + 1] == '"') {
        record.back().push_back('"');
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
      if (!lineEmpty || mode == SeparatorMode::Tab) records.push_back(std::move(record));
      record.assign(1, std::string());
      lineEmpty = true;
    } else {
      lineEmpty = false;
      if (c == separator) {
        record.emplace_back();
      } else if (c == '"' && record.back().empty()) {
        quoted = true;
      } else {
        record.back().push_back(c);
      }
    }
  }
  if (!lineEmpty) records.push_back(std::move(record));
  return records;
}

}  // namespace nimbrell::test_support
