#pragma once

#include <cstddef>
#include <string_view>

namespace nimbrell {

// Byte length of the longest start of the UTF-8 text that counts at most
// maxUnits UTF-16 code units, the way a spreadsheet counts the length of a
// sheet name or a cell's text: a character beyond U+FFFF counts two. The
// cut never falls inside a character; a byte that begins no well-formed
// sequence counts as one unit of its own.
std::size_t Utf16PrefixLength(std::string_view text, std::size_t maxUnits);

}  // namespace nimbrell
