#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nimbrell {

// Appends text to out, or, when it is longer than limit bytes, its head and
// "...": the head ends at the last character boundary at or before limit,
// so that the cut leaves no broken UTF-8 sequence behind. Returns whether
// the text was cut. For the long rows and cells a failure message shows.
bool AppendTextHead(std::string& out, std::string_view text, std::size_t limit);

}  // namespace nimbrell
