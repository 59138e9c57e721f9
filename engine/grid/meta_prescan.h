#pragma once

#include <string_view>

namespace nimbrell {

// An encoding of the web's table of encoding labels, with the names the C
// library's iconv knows it by.
struct WebEncoding {
  std::string_view name;        // canonical name, "" when the label is unknown
  std::string_view iconvName;   // "" for those decoded without iconv
  std::string_view iconvExtra;  // a superset tried for what iconvName rejects
};

// The encoding a label names: surrounding ASCII blanks ignored, letters in
// any case.
WebEncoding EncodingForLabel(std::string_view label);

}  // namespace nimbrell
