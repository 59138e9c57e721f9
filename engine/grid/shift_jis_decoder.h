#pragma once

#include <string>
#include <string_view>

namespace nimbrell {

// Shift_JIS bytes as UTF-8, decoded as the Encoding Standard says, over
// lexbor's copy of its jis0208 index; every error is a U+FFFD. Ours, not
// lexbor's decoder: the vendored one takes only 0xE0 and 0xFC of the lead
// bytes 0xE0 to 0xFC and so turns most second-level kanji into U+FFFD.
std::string DecodeShiftJis(std::string_view bytes);

}  // namespace nimbrell
