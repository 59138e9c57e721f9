#pragma once

#include <string>
#include <string_view>

namespace nimbrell {

// Turns a piece of HTML into text fit for an output line, in three steps:
// tags are removed (a "<" up to the first ">" after it; a "<" with no ">"
// after it stays, with everything after it), entities are decoded (an "&"
// up to the next ";", replaced by one character; an "&" with no ";" after it
// stays, with everything after it), then every character other than TAB and
// codes 32 to 127 becomes one blank. Because tags go first, a "<" made by
// decoding is never taken for a tag; because blanking comes last, it also
// applies to decoded characters. The text is cleaned in place.
void ClearTextInPlace(std::string& text);

// The character an entity name stands for: nbsp, lt, gt, amp, quot, emdash,
// copy and reg (case-sensitive); a bare number above 133 and below 256,
// rounded half to even, is that Windows-1252 code; anything else a blank.
char32_t DecodeEntity(std::string_view entityName);

}  // namespace nimbrell
