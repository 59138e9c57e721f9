#include "url_fetch.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

#include "content_type.h"
#include "url_names.h"

namespace nimbrell {
namespace {

// What the callbacks share with the transfer.
struct Transfer {
  const std::function<void(std::string_view bytes)>& take;
  const std::function<bool()>& goOn;
  std::int64_t maxBytes;
  std::int64_t received = 0;
  bool tooLarge = false;
  bool stopped = false;
  // What take or goOn threw, held until the transfer is over: it must not
  // unwind through libcurl.
  std::exception_ptr thrown = nullptr;
};

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (static_cast<std::int64_t>(bytes) > transfer.maxBytes - transfer.received) {
    transfer.tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.received += static_cast<std::int64_t>(bytes);
  try {
    transfer.take(std::string_view(data, bytes));
  } catch (...) {
    transfer.thrown = std::current_exception();
    return CURL_WRITEFUNC_ERROR;
  }
  return bytes;
}

// Called often while the transfer runs, and about once a second while it
// waits: a stop (Ctrl-C) is seen there.
int AskGoOn(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  try {
    if (transfer.goOn()) return 0;
    transfer.stopped = true;
  } catch (...) {
    transfer.thrown = std::current_exception();
  }
  return 1;
}

template <typename Value>
void Set(CURL* curl, CURLoption option, Value value) {
  const CURLcode code = curl_easy_setopt(curl, option, value);
  if (code == CURLE_OUT_OF_MEMORY) throw std::bad_alloc();
  if (code != CURLE_OK) throw std::runtime_error(curl_easy_strerror(code));
}

void Configure(CURL* curl, const std::string& url, const UrlLimits& limits, Transfer& transfer,
               char* errors) {
  Set(curl, CURLOPT_URL, url.c_str());
  Set(curl, CURLOPT_ERRORBUFFER, errors);
  Set(curl, CURLOPT_NOSIGNAL, 1L);
  Set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  Set(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  Set(curl, CURLOPT_FOLLOWLOCATION, 1L);
  Set(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
  Set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
  Set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
  Set(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  Set(curl, CURLOPT_FAILONERROR, 1L);
  Set(curl, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl can undo
  Set(curl, CURLOPT_USERAGENT, "nimbrell-convert/" NIMBRELL_VERSION);
  Set(curl, CURLOPT_WRITEFUNCTION, TakeBody);
  Set(curl, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  Set(curl, CURLOPT_XFERINFOFUNCTION, AskGoOn);
  Set(curl, CURLOPT_XFERINFODATA, static_cast<void*>(&transfer));
  Set(curl, CURLOPT_NOPROGRESS, 0L);
}

// "5 min", "30 s", "250 ms".
std::string DurationText(std::chrono::milliseconds time) {
  const auto ms = time.count();
  if (ms % 60'000 == 0) return std::to_string(ms / 60'000) + " min";
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

// "256 MiB", "1000 bytes".
std::string SizeText(std::int64_t bytes) {
  if (bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

long LongInfo(CURL* curl, CURLINFO info) {
  long value = 0;
  curl_easy_getinfo(curl, info, &value);
  return value;
}

std::string TimeoutText(CURL* curl, const UrlLimits& limits) {
  curl_off_t connected = 0;
  curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
  if (connected == 0) return "No connection within " + DurationText(limits.connectTimeout);
  return "Timed out after " + DurationText(limits.totalTimeout);
}

// The download's failure, worded for the user.
std::string FailureText(CURL* curl, CURLcode code, const UrlLimits& limits,
                        const Transfer& transfer, const char* errors) {
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    return "Larger than " + SizeText(limits.maxBytes);
  }
  switch (code) {
    case CURLE_HTTP_RETURNED_ERROR:
      return "HTTP " + std::to_string(LongInfo(curl, CURLINFO_RESPONSE_CODE));
    case CURLE_OPERATION_TIMEDOUT: return TimeoutText(curl, limits);
    case CURLE_COULDNT_CONNECT:
      if (const long error = LongInfo(curl, CURLINFO_OS_ERRNO)) return std::strerror(error);
      break;
    case CURLE_COULDNT_RESOLVE_HOST: return "Host not found";
    case CURLE_UNSUPPORTED_PROTOCOL: return "Redirected to a URL that is not http or https";
    case CURLE_TOO_MANY_REDIRECTS:
      return "More than " + std::to_string(limits.maxRedirects) + " redirects";
    case CURLE_PEER_FAILED_VERIFICATION:
      return std::string("Bad certificate: ") + (*errors ? errors : curl_easy_strerror(code));
    default: break;
  }
  return *errors ? errors : curl_easy_strerror(code);
}

std::string ContentTypeOf(CURL* curl) {
  const char* type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
  return type != nullptr ? type : "";
}

// libcurl's global set-up, once, before the first handle of any thread.
void InitializeLibcurl() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::bad_alloc();
  });
}

std::int64_t PositiveNumber(const char* text) {
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && value > 0 ? value : 0;
}

}  // namespace

UrlLimits UrlLimitsFromEnvironment() {
  UrlLimits limits;
  if (const std::int64_t ms = PositiveNumber(std::getenv("NIMBRELL_TEST_URL_TIMEOUT_MS"))) {
    limits.connectTimeout = limits.totalTimeout = std::chrono::milliseconds(ms);
  }
  if (const std::int64_t bytes = PositiveNumber(std::getenv("NIMBRELL_TEST_URL_MAX_BYTES"))) {
    limits.maxBytes = bytes;
  }
  return limits;
}

std::string UrlReader::BaseName() const { return UrlBaseName(url_); }

void UrlReader::Read(const std::function<void(std::string_view bytes)>& take,
                     const std::function<bool()>& goOn) {
  InitializeLibcurl();
  const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw std::bad_alloc();
  Transfer transfer{.take = take, .goOn = goOn, .maxBytes = limits_.maxBytes};
  char errors[CURL_ERROR_SIZE] = "";
  Configure(curl.get(), url_, limits_, transfer, errors);
  const CURLcode code = curl_easy_perform(curl.get());
  if (transfer.thrown) std::rethrow_exception(transfer.thrown);
  if (transfer.stopped) return;
  charset_ = CharsetOfContentType(ContentTypeOf(curl.get()));
  if (code == CURLE_OK) return;
  failure_ = FailureText(curl.get(), code, limits_, transfer, errors);
  throw std::runtime_error(*failure_);
}

}  // namespace nimbrell
