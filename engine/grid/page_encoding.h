#pragma once

#include <string>
#include <string_view>

namespace nimbrell {

// The page's bytes as UTF-8 text, read in the encoding a browser would pick,
// the first of these that applies:
//   1. a byte order mark (UTF-8, UTF-16LE, UTF-16BE);
//   2. a charset named by a meta element found by the HTML prescan of the
//      first 1024 bytes, when the system can decode it;
//   3. UTF-8, when the whole file is valid UTF-8;
//   4. Windows-1252.
// Bytes that do not decode become U+FFFD. The result has no byte order mark.
// A page that already is valid UTF-8 (the common case) is handed back
// without a copy.
std::string DecodePage(std::string bytes);

// The encoding the prescan of the first 1024 bytes finds, by its canonical
// name ("UTF-8", "windows-1252", "Shift_JIS", ...), or "" when none.
std::string PrescanEncoding(std::string_view bytes);

}  // namespace nimbrell
