#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace nimbrell {

// The name a table's caption gives its worksheet, as a spreadsheet takes
// it: blanks and control characters run together into one space and
// trimmed; each of the characters a sheet name may not hold ([ ] : * ? /
// \) made "_"; no apostrophe at either end; at most 31 UTF-16 units, cut
// between characters. A caption that leaves nothing gives "Table N", N the
// table's number.
std::string SheetName(std::string_view caption, std::int64_t tableNo);

// The names of one workbook's worksheets. A spreadsheet tells names apart
// without regard to case and keeps "History" for itself, so a name taken
// before (in any case) gets the first free suffix " (2)", " (3)", ... with
// the name cut to leave room for it.
class SheetNames {
 public:
  SheetNames();

  // The worksheet name for the table, taken for good.
  std::string Take(std::string_view caption, std::int64_t tableNo);

 private:
  bool IsTaken(const std::string& name) const;
  void Keep(const std::string& name);

  // Names taken so far, each by its caseless key.
  std::unordered_set<std::string> taken_;
  // For a name taken more than once, the next suffix number to try.
  std::unordered_map<std::string, std::int64_t> nextSuffix_;
};

}  // namespace nimbrell
