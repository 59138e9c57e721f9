#include "file_runs.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nimbrell/convert.h"
#include "output_names.h"
#include "process_setup.h"
#include "standard_output.h"
#include "terminal_view.h"
#include "url_names.h"
#include "url_runs.h"

namespace nimbrell {
namespace {

// Converts one FILE: its block (the "==> FILE <==" heading when headed,
// then the entries) goes to out, its messages to err. Returns whether it
// was converted.
bool ConvertFile(const Options& options, const RunOptions& runOptions, std::size_t index, FILE* out,
                 FILE* err, bool showProgress) {
  const std::string& file = options.files[index];
  if (options.files.size() > 1) {
    std::fprintf(out, "%s==> %s <==\n", index == 0 ? "" : "\n", ShownText(file).c_str());
  }
  TerminalView view(options.mode, file, out, err, showProgress);
  const std::string folder = OutputFolderOf(file, options.outputDir);
  const RunOutcome outcome = IsUrl(file) ? ConvertUrl(file, folder, view, runOptions)
                                         : ConvertDocument(file, folder, view, runOptions);
  view.Finish();
  if (outcome == RunOutcome::Finished && view.tables() == 0) view.Tell("no tables found");
  return outcome == RunOutcome::Finished;
}

// One after the other, straight to the standard streams.
bool ConvertInTurn(const Options& options, const RunOptions& runOptions) {
  const bool showProgress = isatty(STDERR_FILENO) == 1;
  bool allConverted = true;
  for (std::size_t i = 0; i < options.files.size() && StopSignal() == 0; ++i) {
    if (!ConvertFile(options, runOptions, i, stdout, stderr, showProgress)) allConverted = false;
    FlushStream(stdout);
  }
  return allConverted;
}

// One FILE of a parallel conversion: its block and messages, held until
// every block before it is printed.
struct Job {
  std::string out;
  std::string err;
  bool converted = false;
  bool ran = false;
  bool done = false;
};

void RunJob(const Options& options, const RunOptions& runOptions, std::size_t index, Job& job) {
  char* outText = nullptr;
  char* errText = nullptr;
  std::size_t outSize = 0;
  std::size_t errSize = 0;
  FILE* out = open_memstream(&outText, &outSize);
  FILE* err = open_memstream(&errText, &errSize);
  if (out != nullptr && err != nullptr) {
    job.converted = ConvertFile(options, runOptions, index, out, err, false);
  } else {
    job.err = "nimbrell-convert: " + ShownText(options.files[index]) + ": Out of memory\n";
  }
  if (out != nullptr) std::fclose(out);
  if (err != nullptr) std::fclose(err);
  if (outText != nullptr) job.out.assign(outText, outSize);
  if (errText != nullptr) job.err.append(errText, errSize);
  std::free(outText);
  std::free(errText);
  job.ran = true;
}

// Several at a time, on threads; the main thread prints each block once all
// the blocks before it are printed. After a stop signal no further FILE is
// begun.
bool ConvertAtOnce(const Options& options, const RunOptions& runOptions, unsigned jobs) {
  std::vector<Job> work(options.files.size());
  std::mutex mutex;
  std::condition_variable finished;
  std::size_t next = 0;
  auto worker = [&] {
    for (;;) {
      std::size_t index;
      {
        const std::lock_guard<std::mutex> lock(mutex);
        if (next == work.size()) return;
        index = next++;
      }
      if (StopSignal() == 0) RunJob(options, runOptions, index, work[index]);
      const std::lock_guard<std::mutex> lock(mutex);
      work[index].done = true;
      finished.notify_all();
    }
  };
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < jobs && i < work.size(); ++i) threads.emplace_back(worker);
  bool allConverted = true;
  for (Job& job : work) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      finished.wait(lock, [&job] { return job.done; });
    }
    if (!job.ran) continue;
    std::fwrite(job.out.data(), 1, job.out.size(), stdout);
    FlushStream(stdout);
    std::fwrite(job.err.data(), 1, job.err.size(), stderr);
    if (!job.converted) allConverted = false;
    std::string().swap(job.out);
    std::string().swap(job.err);
  }
  for (std::thread& thread : threads) thread.join();
  return allConverted;
}

unsigned JobCount(const Options& options) {
  if (options.jobs != 0) return options.jobs;
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 1 : processors;
}

// How every run reads, the inputs of the command, none of which any run
// may overwrite, and the claims that keep each run off the others' tables.
RunOptions RunOptionsOf(const Options& options) {
  RunOptions runOptions;
  runOptions.reading = options.reading;
  runOptions.outputClaims = NewOutputClaims();
  if (options.maxCells) runOptions.maxGridCells = *options.maxCells;
  for (const std::string& file : options.files) {
    if (IsUrl(file)) continue;
    const auto identity = IdentityOf(file == kStandardInputName ? "/dev/stdin" : file);
    if (identity) runOptions.commandInputs.insert(*identity);
  }
  return runOptions;
}

// The refusal of two FILEs that would write the same files, named by the
// first of them (every run begins with the mode of the command).
void ReportClash(const Options& options, const OutputClash& clash) {
  const std::string firstFile =
      TableFileName(clash.baseName, 1, TableFileExtension(options.reading, options.mode));
  std::fprintf(stderr,
               "nimbrell-convert: %s and %s would both write %s, ... into %s; "
               "nothing was converted\n",
               ShownText(clash.first).c_str(), ShownText(clash.second).c_str(),
               ShownText(firstFile).c_str(), ShownText(clash.folder).c_str());
}

}  // namespace

int ConvertFiles(const Options& options) {
  if (const auto clash = FindOutputClash(options.files, options.outputDir)) {
    ReportClash(options, *clash);
    return 1;
  }
  const unsigned jobs = JobCount(options);
  const RunOptions runOptions = RunOptionsOf(options);
  const bool allConverted = jobs == 1 || options.files.size() == 1
                                ? ConvertInTurn(options, runOptions)
                                : ConvertAtOnce(options, runOptions, jobs);
  const bool written = CloseStandardOutput();
  if (const int signo = StopSignal()) return 128 + signo;
  return allConverted && written ? 0 : 1;
}

}  // namespace nimbrell
