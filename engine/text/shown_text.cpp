#include "nimbrell/convert.h"
#include "nimbrell/front_end.h"

#include <cstdio>

#include "memory/huge_pages.h"
#include "text/text.h"

namespace nimbrell {
namespace {

void AppendHex(std::string& shown, const char* prefix, unsigned code) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%s%02x", prefix, code);
  shown += hex;
}

void AppendControl(std::string& shown, unsigned char c) {
  switch (c) {
    case '\n': shown += "\\n"; return;
    case '\r': shown += "\\r"; return;
    case '\t': shown += "\\t"; return;
  }
  AppendHex(shown, "\\x", c);
}

}  // namespace

std::string ShownText(std::string_view text) {
  std::string shown;
  ReserveInHugePages(shown, text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x20 || c == 0x7f) {
      AppendControl(shown, c);
      ++p;
      continue;
    }
    if (c < 0x80) {
      shown.push_back(static_cast<char>(c));
      ++p;
      continue;
    }
    const std::size_t length = WellFormedUtf8Length(p, end);
    if (length == 2 && c == 0xc2 && p[1] < 0xa0) {
      AppendHex(shown, "\\u00", p[1]);
      p += 2;
    } else if (length == 0) {
      if (c < 0xa0) {
        AppendHex(shown, "\\x", c);
      } else {
        shown.push_back(static_cast<char>(c));
      }
      ++p;
    } else {
      shown.append(reinterpret_cast<const char*>(p), length);
      p += length;
    }
  }
  return shown;
}

}  // namespace nimbrell
