#include "process_setup.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace nimbrell {
namespace {

// Set by the handler, read by every run's view on its yields.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteStopSignal(int signo) {
  int none = 0;
  gStopSignal.compare_exchange_strong(none, signo);
}

}  // namespace

void ReserveStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor: this one.
    const int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (opened != fd && opened != -1) close(opened);
  }
}

void InstallSignalHandlers() {
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read from a terminal or pipe that waits returns, so
  // that the run sees the stop.
  action.sa_flags = 0;
  for (const int signo : {SIGINT, SIGTERM, SIGHUP}) sigaction(signo, &action, nullptr);
}

int StopSignal() { return gStopSignal.load(std::memory_order_relaxed); }

void KeepFreedMemoryBetweenPages() {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  // Large blocks (a long line, a long caption) come from the heap too, where
  // a block freed is used again without faulting its pages in once more.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

}  // namespace nimbrell
