#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "output/file_identity.h"

namespace nimbrell {

// For a file that another writer makes under a stand-in name and then puts
// at path: throws RunFailure, as OutputFile::Open would, when path leads to
// something that must not be replaced (a symbolic link, no regular file, an
// input); returns a hidden name beside it that is free (".page.xlsx.N-M").
std::string StandInFor(const std::string& path, const InputFiles& inputs);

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

  // What Open does with a file of that name that exists.
  enum class Existing {
    Empty,  // empties it and writes into it
    // Leaves it as it is until Close: the lines go to a stand-in file beside
    // it, which Close puts in its place (with its permissions), and which
    // Discard and Abandon remove. For a file that may yet be left out.
    KeepUntilClose,
    // As KeepUntilClose, but a new file too is written under a stand-in name
    // until Close: a document that holds a whole page appears at its name
    // only when it is complete.
    ReplaceAtClose,
  };

  // Creates the file, or treats it as existing asks when it exists. Throws
  // RunFailure, with the file left as it was, when the name leads to
  // something else than a regular file, or to one of the inputs.
  void Open(const std::string& path, const InputFiles& inputs, Existing existing = Existing::Empty);
  void WriteLine(std::string_view line);
  // Bytes as they are, no line end added: they count in no line.
  void Write(std::string_view bytes);
  // The size the file will have once what is buffered is written.
  std::uintmax_t size() const { return fileSize_ + buffer_.size(); }
  // Cuts what was written back to a size the file had (size()), as if
  // nothing had been written since.
  void CutBack(std::uintmax_t size);
  // Writes what is buffered and closes the file.
  void Close();
  // Writes what it can and closes without reporting: the way out after a
  // failure, so that the lines written so far stay in the file. A file
  // opened with KeepUntilClose is discarded instead.
  void Abandon();
  // Closes and removes what was written: the file when Open created it,
  // else the stand-in, leaving the file from before as it was.
  void Discard();

  // Whether a write or the close has failed since the file was opened.
  bool failed() const { return failed_; }
  // Lines that reached the file (not those still in the buffer).
  std::uint64_t lines_on_disk() const { return linesOnDisk_; }

 private:
  void Flush();
  void WriteOut(std::string_view bytes);
  [[noreturn]] void Fail(int error);
  void OpenKeepingOld(const std::string& path, const InputFiles& inputs, Existing existing);
  void PutStandInInPlace();

  static constexpr std::size_t kBufferSize = 256 * 1024;
  int fd_ = -1;
  std::string path_;
  std::string buffer_;
  std::uintmax_t fileSize_ = 0;     // bytes written to the file
  std::uintmax_t lastLineEnd_ = 0;  // where the last whole line written ends
  std::uint64_t bufferedLines_ = 0;
  std::uint64_t linesOnDisk_ = 0;
  bool failed_ = false;
  bool held_ = false;    // opened with KeepUntilClose
  std::string standIn_;  // where the lines go instead of path_, or empty
};

}  // namespace nimbrell
