#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrell {

// The table kinds of --kind: names separated by commas, each one of
// layout, relational, entity, matrix and other, or data for every kind but
// layout ("data", "layout,matrix"); each kind once, in the order first
// named. Nothing when the text is no such list.
std::optional<std::vector<std::string>> ParseKindList(std::string_view text);

}  // namespace nimbrell
