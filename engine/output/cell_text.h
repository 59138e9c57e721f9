#pragma once

#include <string>
#include <string_view>

namespace nimbrell {

// The text a workbook cell shows for a field: at most 32,767 UTF-16 units
// (a cell's limit), cut between characters, and well-formed for the
// workbook's XML: a byte that begins no UTF-8 character, and U+FFFE or
// U+FFFF (which XML does not allow), become U+FFFD. The library writes
// what it is given as it is, and one such byte would leave the whole
// worksheet unreadable. Control characters are the library's to escape;
// a text that a spreadsheet would read as the code of a character
// ("_x000D_") is escaped here, its "_" written as "_x005F_", so that it
// reads back as it was.
std::string CellText(std::string_view field);

// Whether the text is well-formed UTF-8 without U+FFFE, U+FFFF, control
// characters below U+0020 or DEL: what a link may hold to be written into
// the workbook's XML as it is.
bool IsPlainText(std::string_view text);

}  // namespace nimbrell
