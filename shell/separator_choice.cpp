#include "separator_choice.h"

#include <cstddef>

namespace nimbrell {

namespace {

constexpr SeparatorMode kModeOfSwitch[] = {SeparatorMode::Tab, SeparatorMode::Comma,
                                           SeparatorMode::CommaAllQuote,
                                           SeparatorMode::CommaAlphaQuote};

}  // namespace

std::optional<SeparatorMode> ChosenSeparator(const SeparatorSwitches& on) {
  for (std::size_t i = on.size(); i-- > 0;) {
    if (on[i]) return kModeOfSwitch[i];
  }
  return std::nullopt;
}

SeparatorMode RunSeparatorMode(const SeparatorSwitches& on) {
  return ChosenSeparator(on).value_or(SeparatorMode::Comma);
}

SeparatorSwitches SwitchesShowing(std::optional<SeparatorMode> chosen) {
  SeparatorSwitches on{};
  for (std::size_t i = 0; i < on.size(); ++i) on[i] = chosen == kModeOfSwitch[i];
  return on;
}

}  // namespace nimbrell
