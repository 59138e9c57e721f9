// A run that runs out of memory ends with its "Out of memory" failure,
// whatever allocation fails: never with an exception that escapes it, nor
// with terminate() because something allocated while a failure unwound the
// work on a table.
//
// The allocations of this test program go through a counting operator new.
// While a budget is set, an allocation that would take the live bytes past
// it fails, and freeing makes room again, as under a limit on the address
// space. Each run goes on in a child process, so that a crash is seen as
// one.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "nimbrell/convert.h"
#include "recording_view.h"

namespace {

// The header before each block holds its size, with the block's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<long long> gBudget{-1};  // bytes; -1: no budget
std::atomic<long long> gLive{0};

}  // namespace

void* operator new(std::size_t size) {
  const long long budget = gBudget.load(std::memory_order_relaxed);
  if (budget >= 0 &&
      gLive.load(std::memory_order_relaxed) + static_cast<long long>(size) > budget) {
    throw std::bad_alloc();
  }
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  gLive.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
  return block + kHeader;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  gLive.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(block)),
                  std::memory_order_relaxed);
  std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace nimbrell {
namespace {

namespace fs = std::filesystem;
using test_support::RecordingView;
using test_support::TempDir;
using test_support::WriteFile;

enum class Ending { Finished, OutOfMemory, Other };

// Converts the page with the budget (bytes beyond what the program holds
// when the run begins), in a child process.
Ending ConvertWithin(const fs::path& page, const fs::path& out, long long budget,
                     std::string& problem) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    RecordingView view;
    view.reports.reserve(4);
    int status = 3;
    try {
      gBudget = gLive.load() + budget;
      const RunOutcome outcome = ConvertDocument(page.string(), out.string(), view, RunOptions());
      gBudget = -1;
      if (outcome == RunOutcome::Finished && view.reports.empty()) status = 0;
      if (outcome == RunOutcome::Failed && view.reports.size() == 1 &&
          view.reports[0].description == "Out of memory") {
        status = 1;
      }
    } catch (...) {
      status = 2;
    }
    ::_exit(status);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) <= 1) {
    return WEXITSTATUS(status) == 0 ? Ending::Finished : Ending::OutOfMemory;
  }
  problem = WIFSIGNALED(status)        ? "killed by signal " + std::to_string(WTERMSIG(status))
            : WEXITSTATUS(status) == 2 ? "an exception escaped the run"
                                       : "a failure other than \"Out of memory\"";
  return Ending::Other;
}

TEST(OutOfMemory, EveryBudgetEndsInOutOfMemoryOrSuccess) {
  // A caption, a table with a giant cell (more than the longest row and
  // cell text a failure message keeps) and a small one after it.
  const std::string giant(200 * 1024, 'x');
  TempDir dir;
  const fs::path page = dir.path() / "page.html";
  WriteFile(page,
            "<table><caption>C</caption><tr><td>a</td><td>" + giant +
                "</td></tr><tr><td>b</td></tr></table>\n<table><tr><td>z</td></tr></table>\n");
  int outOfMemory = 0;
  long long budget = 4096;
  for (;; budget += 4096) {
    ASSERT_LT(budget, 16LL << 20) << "the run never finished";
    std::string problem;
    const Ending ending = ConvertWithin(page, dir.path(), budget, problem);
    ASSERT_NE(ending, Ending::Other) << "with a budget of " << budget << " bytes: " << problem;
    if (ending == Ending::Finished) break;
    ++outOfMemory;
  }
  // The budgets tried reach from the run's first steps into the giant cell.
  EXPECT_GT(budget, 3 * static_cast<long long>(giant.size()));
  EXPECT_GT(outOfMemory, 100);
}

}  // namespace
}  // namespace nimbrell
