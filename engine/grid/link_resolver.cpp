#include "grid/link_resolver.h"

#include <curl/curl.h>

#include <filesystem>
#include <system_error>

namespace nimbrell {
namespace {

bool IsAsciiWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string_view Stripped(std::string_view href) {
  while (!href.empty() && IsAsciiWhitespace(href.front())) href.remove_prefix(1);
  while (!href.empty() && IsAsciiWhitespace(href.back())) href.remove_suffix(1);
  return href;
}

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Any scheme is taken, so that a page's own scheme ("file", "ftp") can be
// the base and an unusual one can still be resolved.
constexpr unsigned kUrlFlags = CURLU_NON_SUPPORT_SCHEME;

// The handle's whole URL, or nothing when libcurl cannot write it.
std::optional<std::string> WholeUrl(CURLU* url) {
  char* text = nullptr;
  if (curl_url_get(url, CURLUPART_URL, &text, 0) != CURLUE_OK) return std::nullopt;
  std::string whole(text);
  curl_free(text);
  return whole;
}

}  // namespace

struct LinkResolver::Base {
  UrlHandle url;
};

LinkResolver::LinkResolver(std::string_view base) {
  if (base.empty()) return;
  UrlHandle url(curl_url());
  if (!url) return;
  if (curl_url_set(url.get(), CURLUPART_URL, std::string(base).c_str(), kUrlFlags) != CURLUE_OK) {
    return;
  }
  base_ = std::make_unique<Base>(Base{std::move(url)});
}

LinkResolver::~LinkResolver() = default;

std::string LinkResolver::Resolve(std::string_view href) const {
  const std::string written(Stripped(href));
  if (!base_) return written;
  const UrlHandle url(curl_url_dup(base_->url.get()));
  if (!url) return written;
  CURLUcode set;
  if (written.empty() || written.front() == '#') {
    // A reference to the page itself keeps the base's path and query, which
    // libcurl's own resolution of it would cut to the folder.
    set = curl_url_set(url.get(), CURLUPART_FRAGMENT,
                       written.empty() ? nullptr : written.c_str() + 1, 0);
  } else {
    set = curl_url_set(url.get(), CURLUPART_URL, written.c_str(), kUrlFlags);
  }
  if (set != CURLUE_OK) return written;
  return WholeUrl(url.get()).value_or(written);
}

std::string FileUrl(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) return {};
  const std::string absolute = full.lexically_normal().string();
  const UrlHandle url(curl_url());
  // libcurl encodes the path's bytes but for its slashes and unreserved ones.
  if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, "file", 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PATH, absolute.c_str(), CURLU_URLENCODE) != CURLUE_OK) {
    return {};
  }
  return WholeUrl(url.get()).value_or(std::string());
}

std::string PageBaseUrl(std::string_view pageLocation, std::optional<std::string_view> baseHref) {
  if (!baseHref) return std::string(pageLocation);
  return LinkResolver(pageLocation).Resolve(*baseHref);
}

}  // namespace nimbrell
