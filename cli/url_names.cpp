#include "url_names.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace nimbrell {
namespace {

constexpr std::size_t kMaxBaseName = 200;

bool StartsCaseless(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == lower;
         });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// "/", the C0 controls, DEL and the C1 controls (U+0080 to U+009F in UTF-8)
// become "_"; leading dots go; a long name is cut before a character that
// would pass the limit.
std::string FitForFileName(std::string name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool c1 = c == 0xC2 && i + 1 < name.size() &&
                    static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(name[i + 1]) <= 0x9F;
    if (c == '.' && out.empty()) continue;
    if (c1) ++i;
    out.push_back(c < 0x20 || c == 0x7F || c == '/' || c1 ? '_' : name[i]);
  }
  if (out.size() > kMaxBaseName) {
    std::size_t cut = kMaxBaseName;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

// The host of an authority ("user@host:port", "[::1]:8080").
std::string_view HostOf(std::string_view authority) {
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  const std::size_t colon = authority.rfind(':');
  const std::size_t bracket = authority.rfind(']');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    authority = authority.substr(0, colon);
  }
  return authority;
}

// The last segment of the path that is not empty, or "".
std::string_view LastSegment(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool IsUrl(std::string_view argument) {
  return StartsCaseless(argument, "http://") || StartsCaseless(argument, "https://");
}

std::string UrlBaseName(std::string_view url) {
  const std::size_t schemeEnd = url.find("://");
  std::string_view rest = schemeEnd == std::string_view::npos ? url : url.substr(schemeEnd + 3);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const std::size_t pathStart = std::min(rest.find('/'), rest.size());
  std::string name = PercentDecoded(LastSegment(rest.substr(pathStart)));
  name.resize(std::min(name.rfind('.'), name.size()));
  name = FitForFileName(std::move(name));
  if (name.empty()) name = FitForFileName(PercentDecoded(HostOf(rest.substr(0, pathStart))));
  return name.empty() ? "page" : name;
}

}  // namespace nimbrell
