#include "grid/link_resolver.h"

#include <utility>

#include "ada.h"

namespace nimbrell {
namespace {

bool IsC0ControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool IsTabOrNewline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// The href as the URL parser reads it, before it parses: without the C0
// controls and spaces at either end, nor any TAB or line break.
std::string Cleaned(std::string_view href) {
  while (!href.empty() && IsC0ControlOrSpace(href.front())) href.remove_prefix(1);
  while (!href.empty() && IsC0ControlOrSpace(href.back())) href.remove_suffix(1);
  std::string cleaned;
  cleaned.reserve(href.size());
  for (const char c : href) {
    if (!IsTabOrNewline(c)) cleaned.push_back(c);
  }
  return cleaned;
}

using Url = ada::url_aggregator;

ada::result<Url> Parsed(std::string_view input, const Url* base) {
  return ada::parse<Url>(input, base);
}

// The absolute URL, or nothing for "" or one that does not parse.
std::optional<Url> Absolute(std::string_view url) {
  if (url.empty()) return std::nullopt;
  ada::result<Url> parsed = Parsed(url, nullptr);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

}  // namespace

struct LinkResolver::Base {
  Url url;
};

LinkResolver::LinkResolver(std::string_view base) {
  if (std::optional<Url> url = Absolute(base)) {
    base_ = std::make_unique<Base>(Base{std::move(*url)});
  }
}

LinkResolver::~LinkResolver() = default;

std::string LinkResolver::Resolve(std::string_view href) const {
  const ada::result<Url> url = Parsed(href, base_ ? &base_->url : nullptr);
  if (!url) return Cleaned(href);
  return std::string(url->get_href());
}

std::string PageBaseUrl(std::string_view pageLocation, std::optional<std::string_view> baseHref) {
  if (!baseHref) return std::string(pageLocation);
  const std::optional<Url> location = Absolute(pageLocation);
  const ada::result<Url> base = Parsed(*baseHref, location ? &*location : nullptr);
  // A base element cannot make data: or javascript: URLs the base.
  if (!base || base->get_protocol() == "data:" || base->get_protocol() == "javascript:") {
    return std::string(pageLocation);
  }
  return std::string(base->get_href());
}

}  // namespace nimbrell
