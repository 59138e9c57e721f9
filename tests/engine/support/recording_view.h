#pragma once

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "nimbrell/convert.h"

namespace nimbrell::test_support {

// A view that remembers everything a run tells it.
class RecordingView : public RunView {
 public:
  explicit RecordingView(SeparatorMode mode = SeparatorMode::Tab) : mode(mode) {}

  void ShowLineCount(std::int64_t lines) override { lineCounts.push_back(lines); }
  void ClearResults() override {
    entries.clear();
    fileNames.clear();
    ++clears;
  }
  void AddResult(const std::string& text, const std::string& fileName) override {
    entries.push_back(text);
    fileNames.push_back(fileName);
  }
  void SetResult(std::size_t index, std::string& text) override {
    entries.at(index).swap(text);
    ++refreshes;
  }
  void SetBusy(bool on) override { busy.push_back(on); }
  Answer Confirm(const std::string& prompt, const std::string& title) override {
    confirms.push_back({prompt, title});
    return answer;
  }
  void Report(const std::string& prompt) override { reports.push_back(prompt); }
  bool Yield() override {
    ++yields;
    return !stopAfterYields || yields < *stopAfterYields;
  }
  SeparatorMode CurrentSeparatorMode() override {
    if (onModeRead) onModeRead(*this);
    return mode;
  }

  SeparatorMode mode;
  Answer answer = Answer::Ok;
  std::optional<long> stopAfterYields;
  std::function<void(RecordingView&)> onModeRead;

  std::vector<std::int64_t> lineCounts;
  std::vector<std::string> entries;
  std::vector<std::string> fileNames;
  std::vector<bool> busy;
  std::vector<std::pair<std::string, std::string>> confirms;
  std::vector<std::string> reports;
  long yields = 0;
  long refreshes = 0;
  int clears = 0;
};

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
  TempDir() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("nimbrell-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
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
