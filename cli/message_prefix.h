#pragma once

namespace nimbrell {

// What each of the converter's messages on standard error begins with:
// "nimbrell-convert: FILE: message".
inline constexpr char kMessagePrefix[] = "nimbrell-convert: ";

}  // namespace nimbrell
