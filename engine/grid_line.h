#pragma once

// The text forms of the grid output: fields, lines, file names, entries.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "separator_mode.h"

namespace nimbrell {

// A field as it stands in a line. TAB style: the text as it is. Comma styles:
// quoted ("...", every '"' doubled) when it holds a ',' or a '"'; also every
// field in CommaAllQuote and every field with letters in CommaAlphaQuote.
std::string GridField(std::string_view text, SeparatorMode mode);

// The fields joined by TAB or ",", each by GridField; no line end.
std::string GridLine(std::span<const std::string_view> fields, SeparatorMode mode);
// The same, appended to out.
void AppendGridLine(std::string& out, std::span<const std::string_view> fields, SeparatorMode mode);

// BaseName, the table number with at least two digits, ".tsv" for the TAB
// style or ".csv" for the comma styles.
std::string GridFileName(const std::string& baseName, std::int64_t tableNo, SeparatorMode mode);

// The table's results entry: the classic layout, with the caption written
// as a field of the style.
std::string GridEntry(std::int64_t rows, std::int64_t columns, const std::string& fileName,
                      std::string_view caption, SeparatorMode mode);

}  // namespace nimbrell
