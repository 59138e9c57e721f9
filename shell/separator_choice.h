#pragma once

#include <array>
#include <optional>

#include "nimbrell/convert.h"

namespace nimbrell {

// The separator style as the window and the store keep it: four switches,
// one per style, in the order of the option buttons (optTab, optComma,
// optCommaAllQuote, optCommaAlphaQuote) and of the stored keys (Tab, Comma,
// CommaAllQuote, CommaAlphaQuote).
using SeparatorSwitches = std::array<bool, 4>;

// The one rule for reading the switches: the last one that is on chooses
// the style. With all four off nothing is chosen; the store may hold that,
// and the buttons then show it.
std::optional<SeparatorMode> ChosenSeparator(const SeparatorSwitches& on);

// The style a run uses: the chosen one, and commas when none is.
SeparatorMode RunSeparatorMode(const SeparatorSwitches& on);

// The switches that show a choice: the chosen style's alone on.
SeparatorSwitches SwitchesShowing(std::optional<SeparatorMode> chosen);

}  // namespace nimbrell
