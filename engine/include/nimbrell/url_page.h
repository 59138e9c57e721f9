#pragma once

// A page at a web address: whether an argument is one, the reader that
// downloads it, and how it is shown and named.

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "nimbrell/page_reader.h"

namespace nimbrell {

// Whether a FILE argument is a web address: it begins with "http://" or
// "https://" (in any case). Such a page is downloaded (UrlReader).
bool IsUrl(std::string_view argument);

// What the table files of the page at a URL begin with, as InputBaseName is
// for a file: the last non-empty segment of the URL's path without its last
// extension ("report" for "https://host/a/report.html?x=1", "a" for
// ".../a/"), or the host when the path has none ("host" for
// "https://host:8080/"). The URL is read as the WHATWG URL parser reads it
// (the host in lower case, "." and ".." segments and backslashes taken as a
// browser takes them), but from the URL as given, not from where redirects
// lead, so that the names are known before anything is fetched.
// Percent-escapes are decoded, an international host is shown in its own
// letters, and the result is made fit for a file name: "/" and control
// characters become "_", leading dots go, and it is cut to 200 bytes (at a
// character's start). "page" when nothing is left, or for a URL the parser
// refuses (which is never downloaded).
std::string UrlBaseName(std::string_view url);

// A URL's password is for its request alone: everything a front end prints
// or writes shows the URL without it.

// The URL as the WHATWG URL parser serializes it, without its password
// ("http://alice@host/page.html" for "http://alice:s3cret@host/page.html");
// the user name stays, to tell accounts apart. A URL the parser refuses
// (it is never downloaded) is shown without what stands between "://" and
// the last "@" before its path.
std::string UrlWithoutPassword(std::string_view url);

// How a FILE is named in headings, messages and the index: a URL without
// its password, anything else as it is.
std::string ShownFileName(const std::string& file);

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
  // The HTTP status of the response, once the page is read; 0 before.
  int status() const { return status_; }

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
  int status_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace nimbrell
