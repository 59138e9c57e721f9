#pragma once

namespace nimbrell {

// How the items of a line are separated and quoted. Tab separates with a TAB;
// the three others with a comma. CommaAllQuote quotes every item,
// CommaAlphaQuote only the items that have letters.
enum class SeparatorMode { Tab, Comma, CommaAllQuote, CommaAlphaQuote };

}  // namespace nimbrell
