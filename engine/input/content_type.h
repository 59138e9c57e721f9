#pragma once

#include <string>
#include <string_view>

namespace nimbrell {

// The charset parameter of a Content-Type header's value, unquoted
// ("Shift_JIS" for "text/html; charset=\"Shift_JIS\""), or "" when it has
// none. Which encoding the label names is the engine's business.
std::string CharsetOfContentType(std::string_view contentType);

}  // namespace nimbrell
