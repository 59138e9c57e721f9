#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "nimbrell/convert.h"

namespace nimbrell {

// How far a download may go before it counts as failed.
struct UrlLimits {
  long maxRedirects = 10;
  std::chrono::milliseconds connectTimeout = std::chrono::seconds(30);
  std::chrono::milliseconds totalTimeout = std::chrono::minutes(5);
  std::int64_t maxBytes = std::int64_t{256} << 20;
};

// The converter's limits. The tests shorten them, so as not to wait minutes
// or send hundreds of megabytes: NIMBRELL_TEST_URL_TIMEOUT_MS sets both
// timeouts, NIMBRELL_TEST_URL_MAX_BYTES the size limit.
UrlLimits UrlLimitsFromEnvironment();

// A page at an http or https URL, downloaded with libcurl while the run
// reads it. Redirects are followed (to http and https only, up to the
// limit), certificates are checked, and the body is decoded when the
// server compressed it; a body that passes the size limit stops the
// transfer. A download that fails throws, and keeps, a message for the user:
// "HTTP 404", "Connection refused", "Timed out after 5 min", ...
class UrlReader final : public PageReader {
 public:
  UrlReader(std::string url, UrlLimits limits) : url_(std::move(url)), limits_(limits) {}

  std::string Name() const override { return url_; }
  std::string BaseName() const override;
  void Read(const std::function<void(std::string_view bytes)>& take,
            const std::function<bool()>& goOn) override;
  std::string TransportEncoding() const override { return charset_; }

  // Why the download failed, worded for the user, or nothing.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  std::string url_;
  UrlLimits limits_;
  std::string charset_;
  std::optional<std::string> failure_;
};

}  // namespace nimbrell
