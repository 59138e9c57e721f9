#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/file_identity.h"

namespace nimbrell {

// A table's output file: lines end in CR LF and are collected in a large
// buffer, so a file costs a few writes, not one per line. Every write and
// the close are checked; a failure throws RunFailure naming the file.
//
// Only a regular file is written, one that is new or one that exists: a
// symbolic link is not followed, and a FIFO, a device or a socket is not
// written to (nor waited for).
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates the file, or empties it when it exists. Throws RunFailure, with
  // the file left as it was, when the name leads to something else than a
  // regular file, or to one of the inputs.
  void Open(const std::string& path, const InputFiles& inputs);
  void WriteLine(std::string_view line);
  // Writes what is buffered and closes the file.
  void Close();
  // Writes what it can and closes without reporting: the way out after a
  // failure, so that the lines written so far stay in the file.
  void Abandon();

  // Whether a write or the close has failed since the file was opened.
  bool failed() const { return failed_; }
  // Lines that reached the file (not those still in the buffer).
  std::uint64_t lines_on_disk() const { return linesOnDisk_; }

 private:
  void Flush();
  void WriteOut(std::string_view bytes);
  [[noreturn]] void Fail(int error);

  static constexpr std::size_t kBufferSize = 256 * 1024;
  int fd_ = -1;
  std::string path_;
  std::string buffer_;
  std::uintmax_t fileSize_ = 0;     // bytes written to the file
  std::uintmax_t lastLineEnd_ = 0;  // where the last whole line written ends
  std::uint64_t bufferedLines_ = 0;
  std::uint64_t linesOnDisk_ = 0;
  bool failed_ = false;
};

}  // namespace nimbrell
