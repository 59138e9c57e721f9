#include "output/output_file.h"
#include "nimbrell/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "table/run_failure.h"

namespace nimbrell {

namespace {

// The failure of opening path for writing with the error given, describing
// a symbolic link and a FIFO, device or socket as such.
RunFailure OpenFailure(int error, const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) {
    if (S_ISLNK(status.st_mode)) return RunFailure("Is a symbolic link: " + path);
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
      return RunFailure("Not a regular file: " + path);
    }
  }
  return SystemFailure(error, path);
}

// Why the open file must not be written to, or nullptr; holdsBytes tells
// whether it is not empty.
const char* RefusalOf(int fd, const InputFiles& inputs, bool& holdsBytes) {
  struct stat status {};
  holdsBytes = true;
  if (::fstat(fd, &status) != 0) return nullptr;  // the writes will tell
  if (!S_ISREG(status.st_mode)) return "Not a regular file";
  const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                              static_cast<std::uint64_t>(status.st_ino)};
  if (inputs.run == identity) return "Is the input file";
  if (inputs.command != nullptr && inputs.command->contains(identity))
    return "Is an input of this command";
  holdsBytes = status.st_size != 0;
  return nullptr;
}

// Opens path for writing, emptied, when it is a regular file that is none
// of the inputs. The file is opened without truncating it, not following a
// symbolic link and without waiting for a reader of a FIFO; it is emptied
// only once it has passed the checks. Some file systems write a file out
// when it is closed after being cut to nothing, so a file that is already
// empty (a new one) is not cut.
constexpr int kFlags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens the file at path that exists, when it is a regular file that is
// none of the inputs; throws RunFailure otherwise.
int OpenExisting(const std::string& path, const InputFiles& inputs, bool& holdsBytes) {
  const int fd = ::open(path.c_str(), kFlags, 0666);
  if (fd < 0) throw OpenFailure(errno, path);
  if (const char* refusal = RefusalOf(fd, inputs, holdsBytes)) {
    ::close(fd);
    throw RunFailure(refusal + (": " + path));
  }
  return fd;
}

int OpenRegularFile(const std::string& path, const InputFiles& inputs) {
  // Most output files are new: a file this open creates is a new, empty,
  // regular file and none of the inputs, so it needs no checks.
  int fd = ::open(path.c_str(), kFlags | O_EXCL, 0666);
  if (fd >= 0) return fd;
  if (errno != EEXIST) throw OpenFailure(errno, path);
  bool holdsBytes = true;
  fd = OpenExisting(path, inputs, holdsBytes);
  if (holdsBytes && ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    throw SystemFailure(error, path);
  }
  return fd;
}

// Writes all the bytes unless the system refuses; returns how many went.
std::size_t WriteAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  return written;
}

// The hidden name of a stand-in beside path, to be made unique by mkostemp:
// "out/.page01.txt.XXXXXX".
std::string StandInTemplate(const std::string& path) {
  const std::size_t nameAt = path.rfind('/') + 1;  // npos + 1 is 0
  return path.substr(0, nameAt) + "." + path.substr(nameAt) + ".XXXXXX";
}

// A hidden name beside path, made unique by the process and a count
// (beside one left by an earlier process, the next count is tried).
std::string CountedStandIn(const std::string& path) {
  static std::atomic<unsigned long> count{0};
  std::string name = StandInTemplate(path);
  name.resize(name.size() - 6);  // without "XXXXXX"
  return name + std::to_string(::getpid()) + "-" + std::to_string(count++);
}

// Creates a stand-in for path, which does not exist, with the permissions a
// new file gets (mkostemp's would be the owner's alone): a hidden name beside
// it made unique by the process and a count.
int OpenNewStandIn(const std::string& path, std::string& standIn) {
  while (true) {
    std::string name = CountedStandIn(path);
    const int fd = ::open(name.c_str(), kFlags | O_EXCL, 0666);
    if (fd >= 0) {
      standIn = std::move(name);
      return fd;
    }
    if (errno != EEXIST) throw SystemFailure(errno, path);
  }
}

bool NameIsFree(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

}  // namespace

std::string StandInFor(const std::string& path, const InputFiles& inputs) {
  if (!NameIsFree(path)) {
    bool holdsBytes = true;
    ::close(OpenExisting(path, inputs, holdsBytes));
  }
  while (true) {
    std::string name = CountedStandIn(path);
    if (NameIsFree(name)) return name;
  }
}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Open(const std::string& path, const InputFiles& inputs, Existing existing) {
  Abandon();
  failed_ = false;
  path_ = path;
  if (existing != Existing::Empty) {
    OpenKeepingOld(path, inputs, existing);
    held_ = true;
  } else {
    fd_ = OpenRegularFile(path, inputs);
  }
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

void OutputFile::Write(std::string_view bytes) {
  if (bytes.size() >= kBufferSize) {
    Flush();
    WriteOut(bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

void OutputFile::CutBack(std::uintmax_t size) {
  if (size >= fileSize_) {
    buffer_.resize(static_cast<std::size_t>(size - fileSize_));
    return;
  }
  buffer_.clear();
  bufferedLines_ = 0;
  const auto end = static_cast<off_t>(size);
  if (::ftruncate(fd_, end) != 0 || ::lseek(fd_, end, SEEK_SET) < 0) Fail(errno);
  fileSize_ = size;
  lastLineEnd_ = std::min(lastLineEnd_, size);
}

// With KeepUntilClose a new file is written in place, and removed if it is
// discarded; an old one stays as it is while a stand-in takes the lines.
// With ReplaceAtClose a stand-in takes them in either case.
void OutputFile::OpenKeepingOld(const std::string& path, const InputFiles& inputs,
                                Existing existing) {
  if (existing == Existing::ReplaceAtClose && NameIsFree(path)) {
    fd_ = OpenNewStandIn(path, standIn_);
    return;
  }
  if (existing == Existing::KeepUntilClose) {
    fd_ = ::open(path.c_str(), kFlags | O_EXCL, 0666);
    if (fd_ >= 0) return;
    if (errno != EEXIST) throw OpenFailure(errno, path);
  }
  bool holdsBytes = true;
  const int old = OpenExisting(path, inputs, holdsBytes);
  struct stat status {};
  const mode_t mode = ::fstat(old, &status) == 0 ? status.st_mode & 07777 : 0644;
  ::close(old);
  std::string standIn = StandInTemplate(path);
  const int fd = ::mkostemp(standIn.data(), O_CLOEXEC);
  if (fd < 0) throw SystemFailure(errno, standIn);
  ::fchmod(fd, mode);
  fd_ = fd;
  standIn_ = std::move(standIn);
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
  const std::size_t written = WriteAll(fd_, bytes);
  const std::size_t lineEnd = bytes.substr(0, written).rfind("\r\n");
  if (lineEnd != std::string_view::npos) lastLineEnd_ = fileSize_ + lineEnd + 2;
  fileSize_ += written;
  if (written != bytes.size()) {
    const int error = errno != 0 ? errno : EIO;
    // Lines hold no line feed of their own: each one ends a whole line.
    const std::string_view kept =
        bytes.substr(0, lineEnd == std::string_view::npos ? 0 : lineEnd + 2);
    linesOnDisk_ += static_cast<std::uint64_t>(std::count(kept.begin(), kept.end(), '\n'));
    Fail(error);
  }
}

void OutputFile::Fail(int error) {
  failed_ = true;
  bufferedLines_ = 0;
  [[maybe_unused]] const int cut = ::ftruncate(fd_, static_cast<off_t>(lastLineEnd_));
  ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  throw SystemFailure(error, path_);
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  Flush();
  const int fd = fd_;
  fd_ = -1;
  errno = 0;
  // A close interrupted by a signal has still released the file.
  if (::close(fd) != 0 && errno != EINTR) {
    failed_ = true;
    throw SystemFailure(errno != 0 ? errno : EIO, path_);
  }
  if (!standIn_.empty()) PutStandInInPlace();
  held_ = false;
}

void OutputFile::PutStandInInPlace() {
  if (::rename(standIn_.c_str(), path_.c_str()) != 0) {
    failed_ = true;
    throw SystemFailure(errno, path_);  // Abandon removes the stand-in
  }
  standIn_.clear();
}

void OutputFile::Abandon() {
  if (held_) {
    Discard();
    return;
  }
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (...) {
    // Fail() has closed the file; even its message may have found no
    // memory, and this is no place to report that.
    return;
  }
  ::close(fd_);
  fd_ = -1;
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  bufferedLines_ = 0;
  if (held_) ::unlink(standIn_.empty() ? path_.c_str() : standIn_.c_str());
  held_ = false;
  standIn_.clear();
}

std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes) {
  try {
    OutputFile file;
    file.Open(path, InputFiles{});
    file.Write(bytes);
    file.Close();
    return std::nullopt;
  } catch (const RunFailure& failure) {
    // Every failure of an output file names the file last: "cause: path".
    std::string_view cause = failure.what();
    const std::string named = ": " + path;
    if (cause.ends_with(named)) cause.remove_suffix(named.size());
    return std::string(cause);
  }
}

}  // namespace nimbrell
