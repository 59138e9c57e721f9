#pragma once

// Cells whose whole text is a word that tells layout from data: the label
// of an admonition box (Note, Warning, in the corpus's languages) and the
// links of a navigation bar (Prev, Up, Next, Home).

#include <string_view>

namespace nimbrell {

// The text, its ASCII letters lowered, blanks and a trailing colon trimmed,
// is a label of an admonition.
bool IsAdmonitionWord(std::string_view text);

// The same for a word of a navigation bar (arrows included).
bool IsNavigationWord(std::string_view text);

}  // namespace nimbrell
