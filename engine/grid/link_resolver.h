#pragma once

// A page's links made absolute the way a browser makes an href absolute:
// parsed against the page's base URL, resolved and serialized by the WHATWG
// URL Standard (the vendored ada).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrell {

class LinkResolver {
 public:
  // base: the absolute URL the links are resolved against. With "", or a
  // base that does not parse, only absolute links are (and the rest stay
  // as written).
  explicit LinkResolver(std::string_view base);
  LinkResolver(const LinkResolver&) = delete;
  LinkResolver& operator=(const LinkResolver&) = delete;
  ~LinkResolver();

  // The href resolved and serialized ("..\x y.html" against
  // "https://H.example:443/a/p.html" is "https://h.example/x%20y.html").
  // An href that does not parse (a relative one without a base, a bad
  // port) is kept as written, less what the parser drops before it reads:
  // the C0 controls and spaces at either end, and every TAB and line break.
  std::string Resolve(std::string_view href) const;

 private:
  struct Base;
  std::unique_ptr<Base> base_;  // null when there is none
};

// The base URL of a page found at pageLocation (an absolute URL, or "" when
// unknown), as a browser freezes it: the href of its first base element,
// resolved against the location, or else the location itself (also for an
// href that does not parse, or is a data: or javascript: URL).
std::string PageBaseUrl(std::string_view pageLocation, std::optional<std::string_view> baseHref);

}  // namespace nimbrell
