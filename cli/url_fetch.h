#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "nimbrell/convert.h"

namespace nimbrell {

// How far a download may go before it counts as failed: the defaults are
// the converter's.
struct UrlLimits {
  long maxRedirects = 10;
  std::chrono::milliseconds connectTimeout = std::chrono::seconds(30);
  std::chrono::milliseconds totalTimeout = std::chrono::minutes(5);
  std::int64_t maxBytes = std::int64_t{256} << 20;
};

// A page at an http or https URL, downloaded with libcurl while the run
// reads it. Redirects are followed (to http and https only, up to the
// limit), certificates are checked, and the body is decoded when the
// server compressed it; a body that passes the size limit stops the
// transfer. A download that fails throws, and keeps, a message for the user:
// "HTTP 404", "Connection refused", "Timed out after 5 min", ...
// The URL's user name and password go with the request and nowhere else:
// the reader's name, and every message, shows the URL without the password.
class UrlReader final : public PageReader {
 public:
  UrlReader(const std::string& url, UrlLimits limits);
  ~UrlReader() override;

  // The page's URL without its password; once Begin has returned, the one
  // redirects led to, which the page's relative links are resolved against.
  std::string Name() const override { return location_; }
  std::string BaseName() const override { return baseName_; }

  // Starts the download and goes on until the page's body begins, or the
  // download ends: where it was redirected is known then, before the run
  // asks for the name. What it failed with is thrown by Read. goOn as
  // Read's (a stop is seen by Read's goOn too).
  void Begin(const std::function<bool()>& goOn);
  void Read(const std::function<void(std::string_view bytes)>& take,
            const std::function<bool()>& goOn) override;
  std::string TransportEncoding() const override { return charset_; }

  // Why the download failed, worded for the user, or nothing.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  struct Download;  // libcurl's handles and what the transfer shares

  std::string request_;  // the URL handed to libcurl, or "" for one refused
  std::string password_;
  std::string location_;
  std::string baseName_;
  UrlLimits limits_;
  std::unique_ptr<Download> download_;
  std::exception_ptr thrown_;  // what Begin met, for Read to throw
  std::string charset_;
  std::optional<std::string> failure_;
};

}  // namespace nimbrell
