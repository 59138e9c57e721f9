/*
 * Stands in for the user interface of a run and supplies the scratch files around it. The run
 * calls the overrides of RecordingView, which store what they are told in public fields for the
 * test to read afterwards; a few other public fields, set beforehand, steer the answers. TempDir,
 * ReadFile and WriteFile handle the files, and the printers at the end make failed comparisons
 * readable.
 */
#pragma once

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "nimbrell/convert.h"

namespace nimbrell::test_support {

// A view that remembers everything a run tells it.
class RecordingView : public RunView {
 public:
  explicit RecordingView(SeparatorMode mode = SeparatorMode::Tab) : mode(mode) {}

  void ShowLineCount(std::int64_t lines) override { lineCounts.push_back(lines); }
  // The three lists are emptied together because one index means the same table in each. The other
  // records stay, so a view used for two runs holds the reports of both.
  void ClearResults() override {
    tableEntries.clear();
    entries.clear();
    fileNames.clear();
    ++clears;
  }
  void AddResult(const TableEntry& entry) override {
    tableEntries.push_back(entry);
    entries.push_back(EntryLine(entry));
    fileNames.push_back(entry.file);
  }
  // An index that was never added makes at() throw instead of writing out of bounds. The name in
  // fileNames stays the one given to AddResult.
  void SetResult(std::size_t index, const TableEntry& entry) override {
    tableEntries.at(index) = entry;
    entries.at(index) = EntryLine(entry);
    ++refreshes;
  }
  void SetBusy(bool on) override { busy.push_back(on); }
  Answer Confirm(const MissingOutputDirectory& question) override {
    confirms.push_back(question);
    return answer;
  }
  void Report(const FailureReport& failure) override { reports.push_back(failure); }
  void NoteCutTable(const CutTable& table) override { cutTables.push_back(table); }
  // The call is counted before the test, so with stopAfterYields at 3 the first two calls return
  // true, the third and later ones false. Unset, it returns true each time.
  bool Yield() override {
    ++yields;
    return !stopAfterYields || yields < *stopAfterYields;
  }
  // The hook runs before mode is read, so a mode it sets is already the answer to this call.
  SeparatorMode CurrentSeparatorMode() override {
    if (onModeRead) onModeRead(*this);
    return mode;
  }

  SeparatorMode mode;
  Answer answer = Answer::Ok;
  std::optional<long> stopAfterYields;
  std::function<void(RecordingView&)> onModeRead;

  std::vector<std::int64_t> lineCounts;
  std::vector<TableEntry> tableEntries;
  std::vector<std::string> entries;    // their lines (EntryLine)
  std::vector<std::string> fileNames;  // their files
  std::vector<bool> busy;
  std::vector<MissingOutputDirectory> confirms;
  std::vector<FailureReport> reports;
  std::vector<CutTable> cutTables;
  long yields = 0;
  long refreshes = 0;
  int clears = 0;
};

// A failure on one line, for a test's message: its fields in brackets.
inline std::string Described(const FailureReport& failure) {
  return "[" + failure.description + "] table " + std::to_string(failure.tableNo) + " row [" +
         failure.rowText + "] cell [" + failure.cellText + "]";
}

// Binary mode keeps CR LF as written. A file that cannot be opened reads as an empty string, so a
// missing file and an empty one look the same here.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh, empty directory under the system's temporary directory, removed
// with the object.
class TempDir {
 public:
  // The process id keeps test programs running side by side apart, the counter the objects within
  // one. An id can come round again, so whatever an earlier process left under the name is removed
  // first.
  TempDir() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("nimbrell-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  // The overload with an error code is used because an exception leaving a destructor would end
  // the test program.
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace nimbrell::test_support

namespace nimbrell {

// How GoogleTest shows a failure that differs from the one expected.
inline void PrintTo(const FailureReport& failure, std::ostream* out) {
  *out << test_support::Described(failure);
}
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to be in the namespace of the
// type it prints, not in test_support.
inline void PrintTo(const MissingOutputDirectory& question, std::ostream* out) {
  *out << "missing " << question.directory;
}

}  // namespace nimbrell
