#pragma once

// The text forms of the grid output: fields and lines. (A table's entry
// shows its caption as a GridField.)

#include <span>
#include <string>
#include <string_view>

#include "nimbrell/convert.h"

namespace nimbrell {

// A field as it stands in a line. TAB style: the text as it is. Comma styles:
// quoted ("...", every '"' doubled) when it holds a ',' or a '"'; also every
// field in CommaAllQuote and every field with letters in CommaAlphaQuote.
std::string GridField(std::string_view text, SeparatorMode mode);

// Appends the fields joined by TAB or ",", each by GridField; no line end.
void AppendGridLine(std::string& out, std::span<const std::string_view> fields, SeparatorMode mode);

}  // namespace nimbrell
