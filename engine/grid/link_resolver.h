#pragma once

// A page's links made absolute the way a browser makes an href absolute:
// stripped of the ASCII whitespace around it and resolved against the
// page's base URL, by libcurl's URL parser.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrell {

class LinkResolver {
 public:
  // base: the absolute URL the links are resolved against. With "", or a
  // base libcurl cannot parse, every link is left as written.
  explicit LinkResolver(std::string_view base);
  LinkResolver(const LinkResolver&) = delete;
  LinkResolver& operator=(const LinkResolver&) = delete;
  ~LinkResolver();

  // The href resolved ("x.html" against "https://h/a/p.html" is
  // "https://h/a/x.html"); as written, stripped, when there is no base or
  // libcurl refuses it (a "javascript:" or "mailto:" href, a bad port).
  std::string Resolve(std::string_view href) const;

 private:
  struct Base;
  std::unique_ptr<Base> base_;  // null when there is none
};

// The file: URL of a file ("file:///home/u/my%20page.html"): its absolute
// path, each byte a URL path cannot hold as it is percent-encoded; "" when
// there is none.
std::string FileUrl(const std::string& path);

// The base URL of a page found at pageLocation (an absolute URL, or "" when
// unknown): the href of its first base element, resolved against the
// location, or else the location itself.
std::string PageBaseUrl(std::string_view pageLocation, std::optional<std::string_view> baseHref);

}  // namespace nimbrell
