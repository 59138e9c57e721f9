#include "run/page_location.h"

#include "nimbrell/names.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "ada.h"
#include "nimbrell/convert.h"

namespace nimbrell {
namespace {

using Url = ada::url_aggregator;

// The URL as the standard serializes it, or "" when there is none.
std::string HrefOf(const ada::result<Url>& url) {
  return url ? std::string(url->get_href()) : std::string();
}

// The bytes of a file's path that the URL parser would read as something
// else, written as escapes first: '%' would begin an escape, '\' is a slash
// in a file: URL, and TABs and line breaks are dropped before parsing.
std::string EscapedForThePathSetter(std::string_view path) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(path.size());
  for (const char c : path) {
    if (c == '%' || c == '\\' || c == '\t' || c == '\n' || c == '\r') {
      const auto byte = static_cast<unsigned char>(c);
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// The file: URL of a file, from its absolute path: the parser's pathname
// setter percent-encodes what a path cannot hold (a space, '?', '#',
// non-ASCII, ...) as a browser does; "" when there is none.
std::string FileUrl(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) return {};
  ada::result<Url> url = ada::parse<Url>("file:///");
  if (!url || !url->set_pathname(EscapedForThePathSetter(full.lexically_normal().string()))) {
    return {};
  }
  return HrefOf(url);
}

}  // namespace

std::string PageLocation(const std::string& inputFile, const PageReader* page) {
  if (page != nullptr) return HrefOf(ada::parse<Url>(page->Name()));
  if (inputFile == kStandardInputName) return {};
  return FileUrl(inputFile);
}

std::string PageFileUrl(const std::string& inputFile) { return PageLocation(inputFile, nullptr); }

}  // namespace nimbrell
