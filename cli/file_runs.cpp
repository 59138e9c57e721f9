#include "file_runs.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "folder_pages.h"
#include "index_file.h"
#include "message_prefix.h"
#include "nimbrell/convert.h"
#include "nimbrell/names.h"
#include "nimbrell/front_end.h"
#include "nimbrell/url_page.h"
#include "ordered_blocks.h"
#include "output_names.h"
#include "process_setup.h"
#include "standard_output.h"
#include "terminal_view.h"
#include "url_runs.h"

namespace nimbrell {
namespace {

// What every FILE of the command is converted with: the options, how each
// run reads, and for each FILE the page as a walk found it, if one did.
struct Command {
  const Options& options;
  const RunOptions& runOptions;
  const std::vector<std::optional<WalkedPage>>& walked;
};

// Converts the FILE at index, a walked page as the walk found it.
RunOutcome ConvertInput(const Command& command, std::size_t index, const std::string& folder,
                        TerminalView& view) {
  const std::string& file = command.options.files[index];
  if (IsUrl(file)) return ConvertUrl(file, folder, view, command.runOptions, UrlLimits());
  if (index < command.walked.size() && command.walked[index]) {
    return ConvertWalkedPage(*command.walked[index], folder, view, command.runOptions);
  }
  return ConvertDocument(file, folder, view, command.runOptions);
}

// Converts one FILE: its block (the "==> FILE <==" heading when headed,
// then the entries) goes to out, its messages to err. Returns whether it
// was converted. Its tables go into pageIndex too, when there is one.
bool ConvertFile(const Command& command, std::size_t index, FILE* out, FILE* err,
                 bool showProgress, PageIndex* pageIndex) {
  const Options& options = command.options;
  const std::string& file = options.files[index];
  if (options.files.size() > 1) {
    std::fprintf(out, "%s==> %s <==\n", index == 0 ? "" : "\n",
                 ShownText(ShownFileName(file)).c_str());
  }
  TerminalView view(options.mode, ShownFileName(file), out, err, showProgress);
  view.KeepIndex(pageIndex);
  const std::string subfolder = options.subfolders.empty() ? "" : options.subfolders[index];
  const std::string folder = OutputFolderOf(file, options.outputDir, subfolder);
  const RunOutcome outcome = ConvertInput(command, index, folder, view);
  view.Finish();
  if (pageIndex != nullptr && outcome == RunOutcome::Stopped) pageIndex->Stop();
  if (outcome == RunOutcome::Finished && view.tables() == 0) {
    view.Tell(command.runOptions.selection.Any() ? "no tables chosen" : "no tables found");
  }
  return outcome == RunOutcome::Finished;
}

// The page's part of the index, when the command writes one.
PageIndex* PageIndexOf(std::vector<PageIndex>& tableIndex, std::size_t page) {
  return tableIndex.empty() ? nullptr : &tableIndex[page];
}

// One after the other, straight to the standard streams.
bool ConvertInTurn(const Command& command, std::vector<PageIndex>& tableIndex) {
  const bool showProgress = isatty(STDERR_FILENO) == 1;
  bool allConverted = true;
  for (std::size_t i = 0; i < command.options.files.size() && StopSignal() == 0; ++i) {
    if (!ConvertFile(command, i, stdout, stderr, showProgress, PageIndexOf(tableIndex, i))) {
      allConverted = false;
    }
    FlushStream(stdout);
  }
  return allConverted;
}

// Converts one FILE of a parallel conversion into a block.
Block RunJob(const Command& command, std::size_t index, PageIndex* pageIndex) {
  Block block;
  char* outText = nullptr;
  char* errText = nullptr;
  std::size_t outSize = 0;
  std::size_t errSize = 0;
  FILE* out = open_memstream(&outText, &outSize);
  FILE* err = open_memstream(&errText, &errSize);
  if (out != nullptr && err != nullptr) {
    block.converted = ConvertFile(command, index, out, err, false, pageIndex);
  } else {
    block.err = kMessagePrefix + ShownText(ShownFileName(command.options.files[index])) +
                ": Out of memory\n";
    if (pageIndex != nullptr) pageIndex->Fail(FailureReport{"Out of memory", 0, {}, {}});
  }
  if (out != nullptr) std::fclose(out);
  if (err != nullptr) std::fclose(err);
  if (outText != nullptr) block.out.assign(outText, outSize);
  if (errText != nullptr) block.err.append(errText, errSize);
  std::free(outText);
  std::free(errText);
  block.ran = true;
  return block;
}

// Several at a time, on `jobs` threads, this one among them; each block is
// printed once all the blocks before it are (OrderedBlocks). After a stop
// signal no further FILE is begun.
bool ConvertAtOnce(const Command& command, unsigned jobs, std::vector<PageIndex>& tableIndex) {
  const std::size_t count = command.options.files.size();
  OrderedBlocks blocks(count);
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t index = next++; index < count; index = next++) {
      blocks.Finish(index, StopSignal() == 0
                               ? RunJob(command, index, PageIndexOf(tableIndex, index))
                               : Block());
    }
  };
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < jobs && i < count; ++i) threads.emplace_back(worker);
  worker();
  for (std::thread& thread : threads) thread.join();
  return blocks.AllConverted();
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
  runOptions.maxMemory = options.maxMemory;
  runOptions.selection = options.selection;
  runOptions.gridFormat = options.gridFormat;
  runOptions.keepLinks = options.keepLinks;
  runOptions.byteOrderMark = options.byteOrderMark;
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
  const bool pageFile =
      options.reading == TableReading::Grid && options.gridFormat != GridFormat::Delimited;
  const std::string firstFile =
      pageFile
          ? PageFileName(clash.baseName, options.gridFormat)
          : TableFileName(clash.baseName, 1, TableFileExtension(options.reading, options.mode)) +
                ", ...";
  std::fprintf(stderr, "%s%s and %s would both write %s into %s; nothing was converted%s\n",
               kMessagePrefix, ShownText(ShownFileName(clash.first)).c_str(),
               ShownText(ShownFileName(clash.second)).c_str(), ShownText(firstFile).c_str(),
               ShownText(clash.folder).c_str(),
               clash.apartWithRecursive ? " (-r and a folder above both keep them apart)" : "");
}

}  // namespace

int ConvertFiles(const Options& given) {
  Options options = given;
  std::vector<std::optional<WalkedPage>> walked;
  if (options.recursive) {
    if (const auto status = TakePagesOfFolders(options, walked)) return *status;
  }
  if (const auto clash = FindOutputClash(options.files, options.subfolders, options.outputDir)) {
    ReportClash(options, *clash);
    return 1;
  }
  const unsigned jobs = JobCount(options);
  const RunOptions runOptions = RunOptionsOf(options);
  if (options.writeIndex && IndexIsAnInput(options, runOptions.commandInputs)) return 1;
  std::vector<PageIndex> tableIndex =
      options.writeIndex ? NewIndex(options) : std::vector<PageIndex>();
  const Command command{options, runOptions, walked};
  bool allConverted = jobs == 1 || options.files.size() == 1
                          ? ConvertInTurn(command, tableIndex)
                          : ConvertAtOnce(command, jobs, tableIndex);
  if (options.writeIndex && !WriteIndex(options, tableIndex)) allConverted = false;
  const bool written = CloseStandardOutput();
  if (const int signo = StopSignal()) return 128 + signo;
  return allConverted && written ? 0 : 1;
}

}  // namespace nimbrell
