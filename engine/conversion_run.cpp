#include "conversion_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

#include "document.h"
#include "output_file.h"
#include "results_entry.h"
#include "run_failure.h"
#include "table_extraction.h"
#include "table_isolation.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;

// Thrown when the view asks the run to stop at a yield.
struct RunStopped {};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using InputHandle = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kReadChunk = 1 << 20;

class Run final : public ExtractionHost {
 public:
  Run(const std::string& inputFile, const std::string& outputDir, RunView& view)
      : inputFile_(inputFile), outputDirText_(outputDir), view_(view) {}

  RunOutcome Execute();

 private:
  SeparatorMode CurrentSeparatorMode() override { return view_.CurrentSeparatorMode(); }
  void WriteLine(std::string_view line) override {
    ++tableLines_;
    output_.WriteLine(line);
  }
  void RowFinished() override {
    const TableValues& values = extraction_->values();
    const std::int64_t row = values.RowsShown + 1;
    captionLines_ = tableLines_ - row;
    NoteColumns(row, values.MaxCols);
    // The entry shows the row just written. Rebuilding a long entry (a huge
    // caption) after every row would cost its length per row, so such an
    // entry is refreshed every so many rows, and once more when the table
    // ends or the run stops.
    if (++rowsSinceRefresh_ >= RefreshInterval()) RefreshTableEntry(row, values.MaxCols);
    if (!view_.Yield()) {
      if (rowsSinceRefresh_ > 0) RefreshTableEntry(row, values.MaxCols);
      throw RunStopped{};
    }
  }
  std::size_t RefreshInterval() const {
    return 1 + (extraction_->values().TableCaption.size() + tableFileName_.size()) / 256;
  }
  void NoteColumns(std::int64_t row, std::int64_t columns);
  void ShowRowsOnDisk();

  bool PrepareOutputDir();
  void DeriveBaseName();
  void ReadDocument();
  void ConvertTables();
  void RefreshTableEntry(std::int64_t rows, std::int64_t columns);
  void YieldOrStop() {
    if (!view_.Yield()) throw RunStopped{};
  }
  void CloseAll();
  std::string FailureMessage(const std::string& description) const;

  const std::string& inputFile_;
  const std::string& outputDirText_;
  RunView& view_;

  std::string outDir_;
  std::string baseName_;
  DocText doc_;
  std::int64_t tableNo_ = 0;
  std::string tableFileName_;
  std::size_t rowsSinceRefresh_ = 0;
  // Lines written for the table in hand, and how many of them precede its
  // rows (the caption line); -1 until a row is done.
  std::int64_t tableLines_ = 0;
  std::int64_t captionLines_ = -1;
  // The column count after each row that may still wait in the output
  // buffer, oldest first: a failed write leaves the entry showing the rows
  // the file really holds.
  std::deque<std::pair<std::int64_t, std::int64_t>> columnsByRow_;
  InputHandle input_;
  OutputFile output_;
  std::optional<TableExtraction> extraction_;
};

// The output directory must exist; a missing one is created, one level, once
// the user agrees. Returns false when the user declines.
bool Run::PrepareOutputDir() {
  if (outputDirText_.empty()) throw RunFailure("No output directory was given");
  outDir_ = outputDirText_;
  if (outDir_.back() != '/') outDir_.push_back('/');
  std::error_code error;
  if (fs::is_directory(outDir_, error)) return true;
  const std::string prompt = outDir_ + " directory does not exist. OK to create the directory, " +
                             " Cancel to select another directory";
  if (view_.Confirm(prompt, "Create the directory") != RunView::Answer::Ok) return false;
  if (!fs::create_directory(outDir_, error) && error) throw SystemFailure(error.value(), outDir_);
  return true;
}

// The input file's name without its last extension.
void Run::DeriveBaseName() {
  std::error_code error;
  const fs::file_status status = fs::status(inputFile_, error);
  if (status.type() == fs::file_type::not_found) {
    throw RunFailure("File not found: " + inputFile_);
  }
  if (error) throw SystemFailure(error.value(), inputFile_);
  if (status.type() != fs::file_type::regular) {
    throw RunFailure("Not a regular file: " + inputFile_);
  }
  const std::size_t slash = inputFile_.rfind('/');
  const std::string name = slash == std::string::npos ? inputFile_ : inputFile_.substr(slash + 1);
  baseName_ = name.substr(0, name.rfind('.'));  // a name without "." is all base name
}

void Run::ReadDocument() {
  errno = 0;
  input_.reset(std::fopen(inputFile_.c_str(), "rb"));
  if (!input_) {
    if (errno == ENOENT) throw RunFailure("File not found: " + inputFile_);
    throw SystemFailure(errno, inputFile_);
  }

  std::string& text = doc_.storage();
  std::error_code error;
  const std::uintmax_t size = fs::file_size(inputFile_, error);
  if (!error) text.reserve(static_cast<std::size_t>(size) + 1);
  // A small file needs no large read buffer (the 4 spare bytes let a read
  // see the end of the file at once).
  const std::size_t chunkSize =
      error ? kReadChunk : static_cast<std::size_t>(std::min<std::uintmax_t>(kReadChunk, size + 4));

  DocTextReader reader(text, [this](std::int64_t lines) {
    view_.ShowLineCount(lines + 1);
    YieldOrStop();
  });
  std::string chunk(chunkSize, '\0');
  std::size_t kept = 0;  // bytes of a cut character carried to the next chunk
  while (true) {
    errno = 0;
    const std::size_t got = std::fread(chunk.data() + kept, 1, chunk.size() - kept, input_.get());
    if (got == 0 && std::ferror(input_.get())) throw SystemFailure(errno != 0 ? errno : EIO, inputFile_);
    const bool atEnd = got == 0;
    const std::size_t filled = kept + got;
    const std::size_t used = reader.Feed(std::string_view(chunk.data(), filled), atEnd);
    kept = filled - used;
    std::memmove(chunk.data(), chunk.data() + used, kept);
    if (atEnd) break;
  }
  reader.Finish();
  input_.reset();
}

void Run::RefreshTableEntry(std::int64_t rows, std::int64_t columns) {
  view_.SetResult(static_cast<std::size_t>(tableNo_ - 1),
                  TableEntry(rows, columns, tableFileName_, extraction_->values().TableCaption));
  rowsSinceRefresh_ = 0;
}

void Run::NoteColumns(std::int64_t row, std::int64_t columns) {
  columnsByRow_.emplace_back(row, columns);
  const auto rowsOnDisk = static_cast<std::int64_t>(output_.lines_on_disk()) - captionLines_;
  while (columnsByRow_.size() >= 2 && columnsByRow_[1].first <= rowsOnDisk) {
    columnsByRow_.pop_front();
  }
}

// After a failed write: the entry as it stood when the last row that
// reached the file was done.
void Run::ShowRowsOnDisk() {
  if (!output_.failed() || captionLines_ < 0) return;
  const auto rows = static_cast<std::int64_t>(output_.lines_on_disk()) - captionLines_;
  if (rows <= 0) {
    view_.SetResult(static_cast<std::size_t>(tableNo_ - 1), FirstTableEntry(tableFileName_));
    return;
  }
  for (const auto& [row, columns] : columnsByRow_) {
    if (row == rows) RefreshTableEntry(rows, columns);
  }
}

void Run::ConvertTables() {
  TableIsolation isolation(doc_);
  for (tableNo_ = 1;; ++tableNo_) {
    const IsolatedTable table = isolation.IsolateNextTable();
    if (!table.found) break;
    tableFileName_ = TableFileName(baseName_, tableNo_);
    output_.Open(outDir_ + tableFileName_);
    view_.AddResult(FirstTableEntry(tableFileName_), tableFileName_);
    rowsSinceRefresh_ = 0;
    tableLines_ = 0;
    captionLines_ = -1;
    columnsByRow_.clear();
    extraction_->ExtractTable(table.TableText);
    if (rowsSinceRefresh_ > 0) {
      RefreshTableEntry(extraction_->values().RowsShown, extraction_->values().MaxCols);
    }
    output_.Close();
    if (table.IsLastTable) break;
  }
}

void Run::CloseAll() {
  input_.reset();
  output_.Abandon();
}

std::string Run::FailureMessage(const std::string& description) const {
  const LastTaken taken = extraction_ ? extraction_->last_taken() : LastTaken{};
  return "Go error " + description + "\r\n" + " Table # = " + " " + std::to_string(tableNo_) +
         "\r\n" + " Row text = " + taken.RowText + "\r\n" + " Cell text = " + taken.CellText;
}

RunOutcome Run::Execute() {
  std::string failure;
  try {
    if (!PrepareOutputDir()) return RunOutcome::Cancelled;
    view_.SetBusy(true);
    DeriveBaseName();
    view_.ClearResults();
    const char separator = view_.CurrentSeparatorMode() == SeparatorMode::Tab ? '\t' : ',';
    extraction_.emplace(separator, *this);
    ReadDocument();
    ConvertTables();
    CloseAll();
    view_.SetBusy(false);
    return RunOutcome::Finished;
  } catch (const RunStopped&) {
    CloseAll();
    view_.SetBusy(false);
    return RunOutcome::Stopped;
  } catch (const std::bad_alloc&) {
    failure = "Out of memory";
  } catch (const std::exception& error) {
    failure = error.what();
  }
  // The files are closed first, so that what was written is on disk while
  // the message is shown.
  CloseAll();
  ShowRowsOnDisk();
  view_.Report(FailureMessage(failure));
  view_.SetBusy(false);
  return RunOutcome::Failed;
}

}  // namespace

RunOutcome ConvertDocument(const std::string& inputFile, const std::string& outputDir,
                           RunView& view) {
  Run run(inputFile, outputDir, view);
  return run.Execute();
}

}  // namespace nimbrell
