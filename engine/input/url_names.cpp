#include "nimbrell/url_page.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ada.h"
#include "nimbrell/front_end.h"

namespace nimbrell {
namespace {

constexpr std::size_t kMaxBaseName = 200;

bool StartsCaseless(std::string_view text, std::string_view prefix) {
  return EqualsCaseless(text.substr(0, prefix.size()), prefix);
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

// The last segment of the path that is not empty, or "".
std::string_view LastSegment(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The name the page's last path segment gives, or "".
std::string NameOfPath(std::string_view path) {
  const std::string_view segment = LastSegment(path);
  std::string name = ada::unicode::percent_decode(segment, segment.find('%'));
  name.resize(std::min(name.rfind('.'), name.size()));
  return FitForFileName(std::move(name));
}

// The host as a reader knows it: an international name in its own letters,
// not in the ASCII form the parser keeps it in.
std::string NameOfHost(std::string_view hostname) {
  if (hostname.find("xn--") == std::string_view::npos) return FitForFileName(std::string(hostname));
  return FitForFileName(ada::idna::to_unicode(hostname));
}

}  // namespace

bool IsUrl(std::string_view argument) {
  return StartsCaseless(argument, "http://") || StartsCaseless(argument, "https://");
}

std::string UrlBaseName(std::string_view url) {
  const auto parsed = ada::parse<ada::url_aggregator>(url);
  if (!parsed) return "page";
  std::string name = NameOfPath(parsed->get_pathname());
  if (name.empty()) name = NameOfHost(parsed->get_hostname());
  return name.empty() ? "page" : name;
}

}  // namespace nimbrell
