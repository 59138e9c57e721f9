#include "run/page_location.h"

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "nimbrell/convert.h"

namespace nimbrell {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

}  // namespace

std::string FileUrl(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) return {};
  const std::string absolute = full.lexically_normal().string();
  const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  char* text = nullptr;
  // libcurl encodes the path's bytes but for its slashes and unreserved ones.
  if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, "file", 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PATH, absolute.c_str(), CURLU_URLENCODE) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) {
    return {};
  }
  std::string whole(text);
  curl_free(text);
  return whole;
}

std::string PageLocation(const std::string& inputFile, const PageReader* page) {
  if (page != nullptr) return page->Name();
  if (inputFile == kStandardInputName) return {};
  return FileUrl(inputFile);
}

}  // namespace nimbrell
