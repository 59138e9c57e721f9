#include "output_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "run_failure.h"

namespace nimbrell {

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Open(const std::string& path) {
  Abandon();
  failed_ = false;
  errno = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw SystemFailure(errno, path);
  std::setvbuf(file_, nullptr, _IONBF, 0);  // the buffer is ours
  path_ = path;
  fileSize_ = lastLineEnd_ = 0;
  bufferedLines_ = linesOnDisk_ = 0;
  failed_ = false;
  if (buffer_.capacity() < kBufferSize) buffer_.reserve(kBufferSize);
  buffer_.clear();
}

void OutputFile::WriteLine(std::string_view line) {
  if (line.size() >= kBufferSize) {
    // A huge line goes out directly instead of through a copy.
    Flush();
    WriteOut(line);
    buffer_.append("\r\n");
    ++bufferedLines_;
    return;
  }
  buffer_.append(line);
  buffer_.append("\r\n");
  ++bufferedLines_;
  if (buffer_.size() >= kBufferSize) Flush();
}

void OutputFile::Flush() {
  WriteOut(buffer_);
  buffer_.clear();
  linesOnDisk_ += bufferedLines_;
  bufferedLines_ = 0;
}

// Writes bytes of whole lines, or of a huge line whose end follows. On
// failure the file is cut back to the end of its last whole line, so that it
// holds exactly the lines written before the failure.
void OutputFile::WriteOut(std::string_view bytes) {
  if (bytes.empty()) return;
  errno = 0;
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file_);
  const std::size_t lineEnd = bytes.substr(0, written).rfind("\r\n");
  if (lineEnd != std::string_view::npos) lastLineEnd_ = fileSize_ + lineEnd + 2;
  fileSize_ += written;
  if (written != bytes.size()) {
    const int error = errno != 0 ? errno : EIO;
    // Lines hold no line feed of their own: each one ends a whole line.
    const std::string_view kept = bytes.substr(0, lineEnd == std::string_view::npos ? 0 : lineEnd + 2);
    linesOnDisk_ += static_cast<std::uint64_t>(std::count(kept.begin(), kept.end(), '\n'));
    Fail(error);
  }
}

void OutputFile::Fail(int error) {
  failed_ = true;
  bufferedLines_ = 0;
  std::fclose(file_);
  file_ = nullptr;
  buffer_.clear();
  std::error_code ignored;
  std::filesystem::resize_file(path_, lastLineEnd_, ignored);
  throw SystemFailure(error, path_);
}

void OutputFile::Close() {
  if (file_ == nullptr) return;
  Flush();
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  if (std::fclose(file) != 0) {
    failed_ = true;
    throw SystemFailure(errno != 0 ? errno : EIO, path_);
  }
}

void OutputFile::Abandon() {
  if (file_ == nullptr) return;
  try {
    Flush();
  } catch (const RunFailure&) {
    return;  // Fail() has closed the file
  }
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace nimbrell
