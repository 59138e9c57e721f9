#include "nimbrell/url_page.h"

#include <curl/curl.h>

#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

#include "ada.h"
#include "input/content_type.h"
#include "input/shown_url.h"

namespace nimbrell {
namespace {

// What the callbacks share with the transfer.
struct Transfer {
  // Where the body goes, or null until the run takes it: the bytes that come
  // before are kept in `early`.
  const std::function<void(std::string_view bytes)>* take = nullptr;
  const std::function<bool()>* goOn = nullptr;
  std::string early;
  std::int64_t maxBytes = 0;
  std::int64_t received = 0;
  bool begun = false;  // whether the page's body has begun to come
  bool tooLarge = false;
  bool stopped = false;
  // What take or goOn threw, held until the transfer is over: it must not
  // unwind through libcurl.
  std::exception_ptr thrown = nullptr;
};

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  transfer.begun = true;
  if (static_cast<std::int64_t>(bytes) > transfer.maxBytes - transfer.received) {
    transfer.tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.received += static_cast<std::int64_t>(bytes);
  try {
    if (transfer.take == nullptr) {
      transfer.early.append(data, bytes);
    } else {
      (*transfer.take)(std::string_view(data, bytes));
    }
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
  if (transfer.goOn == nullptr) return 0;
  try {
    if ((*transfer.goOn)()) return 0;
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

// libcurl gives up on a response header it cannot hold as it gives up when
// memory runs out; one that came after the request and before the body is
// the header.
bool HeaderTooLarge(CURL* curl, const Transfer& transfer) {
  return !transfer.begun && LongInfo(curl, CURLINFO_REQUEST_SIZE) > 0;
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
    case CURLE_OUT_OF_MEMORY:
      if (HeaderTooLarge(curl, transfer)) return "Response header too large";
      break;
#if CURL_AT_LEAST_VERSION(8, 6, 0)
    case CURLE_TOO_LARGE:
      if (HeaderTooLarge(curl, transfer)) return "Response header too large";
      break;
#endif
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

}  // namespace

// libcurl's handles of one download, the easy one in the multi one: the
// transfer can stop at the page's body and go on later, on the same thread.
struct UrlReader::Download {
  explicit Download(std::int64_t maxBytes) { transfer.maxBytes = maxBytes; }
  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;
  ~Download() {
    if (added) curl_multi_remove_handle(multi.get(), easy.get());
  }

  std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi{curl_multi_init(), curl_multi_cleanup};
  std::unique_ptr<CURL, void (*)(CURL*)> easy{curl_easy_init(), curl_easy_cleanup};
  bool added = false;
  Transfer transfer;
  char errors[CURL_ERROR_SIZE] = "";
  std::optional<CURLcode> result;  // once the transfer is over
};

namespace {

void CheckMulti(CURLMcode code) {
  if (code == CURLM_OUT_OF_MEMORY) throw std::bad_alloc();
  if (code != CURLM_OK) throw std::runtime_error(curl_multi_strerror(code));
}

// The transfer's result, when it is over.
std::optional<CURLcode> ResultOf(CURLM* multi) {
  int queued = 0;
  while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg == CURLMSG_DONE) return message->data.result;
  }
  return std::nullopt;
}

// Runs the transfer until it is over, or, with untilBody, until its body
// has begun. libcurl asks AskGoOn at least once a second meanwhile.
template <typename Download>
void Drive(Download& download, bool untilBody) {
  while (!download.result && !(untilBody && download.transfer.begun)) {
    int running = 0;
    CheckMulti(curl_multi_perform(download.multi.get(), &running));
    download.result = ResultOf(download.multi.get());
    if (download.result || (untilBody && download.transfer.begun)) return;
    CheckMulti(curl_multi_poll(download.multi.get(), nullptr, 0, 1000, nullptr));
  }
}

std::string EffectiveUrl(CURL* curl) {
  const char* url = nullptr;
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url);
  return url != nullptr ? url : "";
}

}  // namespace

UrlReader::UrlReader(const std::string& url, UrlLimits limits)
    : location_(UrlWithoutPassword(url)), baseName_(UrlBaseName(url)), limits_(limits) {
  if (const auto parsed = ada::parse<ada::url_aggregator>(url)) {
    request_ = parsed->get_href();
    password_ = parsed->get_password();
  }
}

UrlReader::~UrlReader() = default;

void UrlReader::Begin(const std::function<bool()>& goOn) {
  if (download_ || thrown_ || failure_) return;
  if (request_.empty()) {
    failure_ = "Not a valid URL";
    return;
  }
  try {
    InitializeLibcurl();
    download_ = std::make_unique<Download>(limits_.maxBytes);
    Download& download = *download_;
    if (!download.multi || !download.easy) throw std::bad_alloc();
    Configure(download.easy.get(), request_, limits_, download.transfer, download.errors);
    CheckMulti(curl_multi_add_handle(download.multi.get(), download.easy.get()));
    download.added = true;
    download.transfer.goOn = &goOn;
    Drive(download, true);
    download.transfer.goOn = nullptr;
    const std::string effective = EffectiveUrl(download.easy.get());
    if (!effective.empty()) location_ = UrlWithoutPassword(effective);
  } catch (...) {
    thrown_ = std::current_exception();
  }
}

void UrlReader::Read(const std::function<void(std::string_view bytes)>& take,
                     const std::function<bool()>& goOn) {
  Begin(goOn);
  if (thrown_) std::rethrow_exception(thrown_);
  if (failure_) throw std::runtime_error(*failure_);
  Transfer& transfer = download_->transfer;
  // A stop seen by Begin is seen by the run's goOn too.
  if (transfer.stopped) {
    goOn();
    return;
  }
  transfer.goOn = &goOn;
  if (!transfer.early.empty()) take(std::exchange(transfer.early, std::string()));
  transfer.take = &take;
  Drive(*download_, false);
  if (transfer.thrown) std::rethrow_exception(transfer.thrown);
  if (transfer.stopped) return;
  CURL* curl = download_->easy.get();
  charset_ = CharsetOfContentType(ContentTypeOf(curl));
  status_ = static_cast<int>(LongInfo(curl, CURLINFO_RESPONSE_CODE));
  if (*download_->result == CURLE_OK) return;
  failure_ = WithoutPassword(
      FailureText(curl, *download_->result, limits_, transfer, download_->errors), password_);
  throw std::runtime_error(*failure_);
}

}  // namespace nimbrell
