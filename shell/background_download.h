#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "nimbrell/url_page.h"

namespace nimbrell {

// A page at a URL for the window's run. The converter's UrlReader downloads
// it on a thread of its own, while the window's thread waits for the bytes
// and hands them to the run: a slow or silent server never holds up the
// window, which handles its events every kWaitMs meanwhile (libcurl asks
// whether to go on only about once a second while it waits).
class BackgroundDownload final : public PageReader {
 public:
  static constexpr int kWaitMs = 20;
  // The bytes downloaded ahead of the run at most: the download waits for
  // the run beyond this.
  static constexpr std::size_t kMaxAhead = std::size_t{4} << 20;

  // keepUp lets the window handle its events; it says false once the user
  // asked the run to stop.
  BackgroundDownload(const std::string& url, const UrlLimits& limits, std::function<bool()> keepUp);
  // Stops the download, if it still runs, and waits for its thread.
  ~BackgroundDownload() override;
  BackgroundDownload(const BackgroundDownload&) = delete;
  BackgroundDownload& operator=(const BackgroundDownload&) = delete;

  // Starts the download and waits until the page's body begins, or the
  // download ends, so that the redirects are followed before the run asks
  // for the name. False when the user stopped it meanwhile.
  bool Begin();

  std::string Name() const override { return reader_.Name(); }
  std::string BaseName() const override { return reader_.BaseName(); }
  // A failed download throws its message followed by the URL without its
  // password ("HTTP 404: http://host/page.html").
  void Read(const std::function<void(std::string_view bytes)>& take,
            const std::function<bool()>& goOn) override;
  std::string TransportEncoding() const override { return reader_.TransportEncoding(); }

 private:
  void Download();  // the download's thread
  void Queue(std::string_view bytes);
  bool GoOn();
  // Waits up to kWaitMs for done().
  bool WaitFor(const std::function<bool()>& done);
  // Waits up to kWaitMs for bytes or the end, and takes the bytes queued;
  // true when the download has finished and nothing more will come.
  bool TakeQueued(std::deque<std::string>& ready);
  void Stop();
  void Join();

  UrlReader reader_;
  std::function<bool()> keepUp_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queued_;
  std::size_t queuedBytes_ = 0;
  bool begun_ = false;
  bool finished_ = false;
  bool stop_ = false;
  std::exception_ptr thrown_;
  std::thread thread_;
};

}  // namespace nimbrell
