#pragma once

// The names of what a run reads and writes, for the run and for a front end
// that foresees them.

#include <cstdint>
#include <string>
#include <string_view>

#include "nimbrell/formats.h"

namespace nimbrell {

// The names of what a run writes. A run names its tables' files by these
// alone, and a front end that foresees those names (to refuse two inputs
// that would overwrite each other's tables, say) asks them too.

// The part of an input's name that its table files begin with: the name
// after the last "/" without its last extension ("page" for
// "pages.d/page.htm", "a.b" for "a.b.htm", "" for ".htm"); "stdin" for
// standard input.
std::string InputBaseName(const std::string& inputFile);

// The extension of a run's table files: ".txt" for the classic reading; for
// the grid, ".tsv" with the TAB style and ".csv" with a comma style (the
// style the run begins with).
std::string_view TableFileExtension(TableReading reading, SeparatorMode mode);

// The file name of a run's table: the base name, the table's number with at
// least two digits, the extension ("page01.txt", "page100.txt").
std::string TableFileName(std::string_view baseName, std::int64_t tableNo,
                          std::string_view extension);

// The file name of the document that holds every table of a page, in the
// grid formats that write one: the base name and ".json", ".jsonl" or ".xlsx"
// ("page.json"); "" for GridFormat::Delimited, which writes a file per
// table.
std::string PageFileName(std::string_view baseName, GridFormat format);

// The file: URL of a page file, as its links are resolved against
// ("file:///home/u/my%20page.html"); "" for standard input.
std::string PageFileUrl(const std::string& inputFile);

}  // namespace nimbrell
