#include "output/live_link.h"

#include <array>
#include <cstddef>

#include "output/cell_text.h"
#include "text/ascii_caseless.h"
#include "text/text.h"

namespace nimbrell {

namespace {

constexpr std::array<std::string_view, 4> kLiveSchemes = {"http://", "https://", "ftp://",
                                                          "mailto:"};

// A spreadsheet's limit on a hyperlink's length.
constexpr std::size_t kMaxLinkLength = 2079;

// What the library escapes as %XX before it measures a link.
constexpr std::string_view kEscaped = " \"<>\\[]^{}";

bool HasLiveScheme(std::string_view url) {
  for (const std::string_view scheme : kLiveSchemes) {
    if (url.size() > scheme.size() && MatchesCaseless(url, 0, scheme)) return true;
  }
  return false;
}

// The link's length as the library measures it, counting every byte (not
// every character): never less than the library's count.
std::size_t EscapedLength(std::string_view url) {
  std::size_t length = 0;
  for (const char c : url) length += kEscaped.find(c) == std::string_view::npos ? 1 : 3;
  return length;
}

}  // namespace

bool IsLiveLink(std::string_view url) {
  return HasLiveScheme(url) && IsPlainText(url) && EscapedLength(url) <= kMaxLinkLength &&
         url.find("internal:") == std::string_view::npos &&
         url.find("external:") == std::string_view::npos;
}

}  // namespace nimbrell
