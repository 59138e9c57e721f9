#include "background_download.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace nimbrell {

BackgroundDownload::BackgroundDownload(const std::string& url, const UrlLimits& limits,
                                       std::function<bool()> keepUp)
    : reader_(url, limits), keepUp_(std::move(keepUp)) {}

BackgroundDownload::~BackgroundDownload() {
  Stop();
  Join();
}

bool BackgroundDownload::Begin() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Download(); });
  while (!WaitFor([this] { return begun_; })) {
    if (!keepUp_()) {
      Stop();
      return false;
    }
  }
  return true;
}

void BackgroundDownload::Read(const std::function<void(std::string_view bytes)>& take,
                              const std::function<bool()>& goOn) {
  if (!Begin()) {
    goOn();
    return;
  }
  for (;;) {
    std::deque<std::string> ready;
    const bool finished = TakeQueued(ready);
    for (const std::string& bytes : ready) take(bytes);
    if (finished) break;
    if (!keepUp_() || !goOn()) {
      // The run ends as stopped; the window goes on while libcurl notices.
      Stop();
      while (!WaitFor([this] { return finished_; })) keepUp_();
      return;
    }
  }
  Join();
  if (!thrown_) return;
  if (reader_.failure()) throw std::runtime_error(*reader_.failure() + ": " + reader_.Name());
  std::rethrow_exception(thrown_);
}

void BackgroundDownload::Download() {
  const std::function<bool()> goOn = [this] { return GoOn(); };
  try {
    reader_.Begin(goOn);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      begun_ = true;
    }
    changed_.notify_all();
    reader_.Read([this](std::string_view bytes) { Queue(bytes); }, goOn);
  } catch (...) {
    const std::lock_guard<std::mutex> lock(mutex_);
    thrown_ = std::current_exception();
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    begun_ = true;
    finished_ = true;
  }
  changed_.notify_all();
}

void BackgroundDownload::Queue(std::string_view bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return stop_ || queuedBytes_ < kMaxAhead; });
  if (stop_) return;
  queued_.emplace_back(bytes);
  queuedBytes_ += bytes.size();
  lock.unlock();
  changed_.notify_all();
}

bool BackgroundDownload::GoOn() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return !stop_;
}

bool BackgroundDownload::WaitFor(const std::function<bool()>& done) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(kWaitMs), done);
}

bool BackgroundDownload::TakeQueued(std::deque<std::string>& ready) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                    [this] { return finished_ || !queued_.empty(); });
  // What is queued once the download has finished is all there is.
  const bool finished = finished_;
  ready.swap(queued_);
  queuedBytes_ = 0;
  lock.unlock();
  // The download may be waiting for room.
  changed_.notify_all();
  return finished;
}

void BackgroundDownload::Stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
}

void BackgroundDownload::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace nimbrell
