#pragma once

#include <string>
#include <string_view>

#include "grid/page_pieces.h"

namespace nimbrell {

// The page's bytes as UTF-8 text, read in the encoding a browser would pick,
// the first of these that applies:
//   1. a byte order mark (UTF-8, UTF-16LE, UTF-16BE);
//   2. the encoding the page's transport named (the charset of a download's
//      Content-Type header), when it is a known label; taken as it is named,
//      UTF-16 included;
//   3. the encoding the HTML prescan of the first 1024 bytes finds
//      (meta_prescan.h);
//   4. UTF-8, when the whole file is valid UTF-8;
//   5. windows-1252.
// Every encoding but UTF-8 is decoded by the Encoding Standard's decoders
// (encoding_decoder.h). Bytes that do not decode become U+FFFD. The result
// has no byte order mark. A page that already is valid UTF-8 (the common
// case) is handed back without a copy.
std::string DecodePage(std::string bytes, std::string_view transportEncoding = {});

// The same text in pieces. A page that DecodePage hands back as it is keeps
// its pieces (the whole page is still looked at to tell); any other is
// decoded whole, then cut into pieces.
PagePieces DecodePage(PagePieces bytes, std::string_view transportEncoding = {});

}  // namespace nimbrell
