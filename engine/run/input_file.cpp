#include "run/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "nimbrell/convert.h"
#include "table/run_failure.h"
#include "table/run_stopped.h"

namespace nimbrell {
namespace {

constexpr std::size_t kReadChunk = 256 << 10;

// The page's file, open for reading; closed when done with, unless it is
// standard input.
class InputDescriptor {
 public:
  explicit InputDescriptor(int fd) : fd_(fd) {}
  InputDescriptor(const InputDescriptor&) = delete;
  InputDescriptor& operator=(const InputDescriptor&) = delete;
  ~InputDescriptor() {
    if (fd_ != STDIN_FILENO) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The failure of reading the open file as the page, or nothing when it is a
// regular file, which is then made to block on reads as any file does.
std::optional<RunFailure> RefusalOf(int fd, const std::string& path) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return SystemFailure(errno, path);
  if (!S_ISREG(status.st_mode)) return RunFailure("Not a regular file: " + path);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    return SystemFailure(errno, path);
  }
  return std::nullopt;
}

// The open file as the page: closed again, with the failure thrown, unless
// it is a regular file.
int RegularOrRefused(int fd, const std::string& path) {
  if (std::optional<RunFailure> refusal = RefusalOf(fd, path)) {
    ::close(fd);
    throw *refusal;
  }
  return fd;
}

// Opens the page without waiting, then makes sure that it is a regular file:
// a name checked before the run may since have become a FIFO, whose open for
// reading would wait for a writer for ever.
int OpenRegularFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT) throw RunFailure("File not found: " + path);
    throw SystemFailure(errno, path);
  }
  return RegularOrRefused(fd, path);
}

// A folder on the way to a walked page, closed when done with.
class FolderDescriptor {
 public:
  explicit FolderDescriptor(int fd) : fd_(fd) {}
  FolderDescriptor(const FolderDescriptor&) = delete;
  FolderDescriptor& operator=(const FolderDescriptor&) = delete;
  ~FolderDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Opens name in folder without following a link (without waiting, for a
// FIFO), or throws the failure of it, named by shown.
int OpenNoLink(int folder, const std::string& name, int flags, const std::string& shown) {
  int fd;
  do {
    fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
  const int error = errno;
  struct stat status {};
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(status.st_mode)) {
    throw RunFailure("Is a symbolic link: " + shown);
  }
  if (error == ENOENT) throw RunFailure("File not found: " + shown);
  throw SystemFailure(error, shown);
}

// The folder by its name (following a link there, as the walk did), which
// must be the one walked.
int OpenWalkedFolder(const WalkedPage& page) {
  int fd;
  do {
    fd = ::open(page.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw SystemFailure(errno, page.folder);
  struct stat status {};
  if (::fstat(fd, &status) != 0 ||
      FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino)} != page.folderIdentity) {
    ::close(fd);
    throw RunFailure("Folder changed since it was walked: " + page.folder);
  }
  return fd;
}

// The size of an open regular file; nullopt for a pipe, a terminal, ...,
// whose size is known only at its end.
std::optional<std::uintmax_t> RegularFileSize(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::uintmax_t>(status.st_size);
}

// Fills the chunk as far as the input goes; fewer bytes than it holds only
// at the end of the input or before a failure, which the next call meets
// again. A signal that interrupts the wait asks goOn: a stop is no failure.
std::size_t ReadChunk(int fd, std::string& chunk, const std::function<bool()>& goOn,
                      const std::string& name) {
  std::size_t got = 0;
  while (got < chunk.size()) {
    const ssize_t n = ::read(fd, chunk.data() + got, chunk.size() - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno == EINTR) {
      if (goOn && !goOn()) throw RunStopped{};
    } else if (got > 0) {
      break;
    } else {
      throw SystemFailure(errno, name);
    }
  }
  return got;
}

// Hands the open input's size, then its bytes, to the callbacks; name
// names it in a failure to read.
void ReadOpenInput(int fd, const std::string& name,
                   const std::function<void(std::uintmax_t size)>& onSize,
                   const std::function<void(std::string_view bytes)>& onBytes,
                   const std::function<bool()>& goOn) {
  const std::optional<std::uintmax_t> size = RegularFileSize(fd);
  // Without a size the text grows as it comes (geometrically).
  onSize(size.value_or(0));
  // A small file needs no large read buffer (the 4 spare bytes let a read
  // see the end of the file at once).
  const std::size_t chunkSize =
      !size ? kReadChunk
            : static_cast<std::size_t>(std::min<std::uintmax_t>(kReadChunk, *size + 4));
  std::string chunk(chunkSize, '\0');
  while (const std::size_t got = ReadChunk(fd, chunk, goOn, name)) {
    onBytes(std::string_view(chunk.data(), got));
  }
}

}  // namespace

int OpenInFolder(int folder, std::string_view inside, const std::string& folderName) {
  namespace fs = std::filesystem;
  FolderDescriptor at(-1);
  int from = folder;
  fs::path shown = folderName;
  std::size_t start = 0;
  for (std::size_t slash; (slash = inside.find('/', start)) != std::string_view::npos;
       start = slash + 1) {
    const std::string name(inside.substr(start, slash - start));
    shown /= name;
    at.Reset(OpenNoLink(from, name, O_RDONLY | O_DIRECTORY, shown.string()));
    from = at.fd();
  }
  const std::string path = (shown / std::string(inside.substr(start))).string();
  return RegularOrRefused(
      OpenNoLink(from, std::string(inside.substr(start)), O_RDONLY | O_NONBLOCK, path), path);
}

void ReadInputFile(const std::string& path, const std::function<void(std::uintmax_t size)>& onSize,
                   const std::function<void(std::string_view bytes)>& onBytes,
                   const std::function<bool()>& goOn) {
  const bool standardInput = path == kStandardInputName;
  const InputDescriptor input(standardInput ? STDIN_FILENO : OpenRegularFile(path));
  ReadOpenInput(input.fd(), standardInput ? "standard input" : path, onSize, onBytes, goOn);
}

void ReadWalkedPage(const WalkedPage& page, const std::function<void(std::uintmax_t size)>& onSize,
                    const std::function<void(std::string_view bytes)>& onBytes,
                    const std::function<bool()>& goOn) {
  const FolderDescriptor folder(OpenWalkedFolder(page));
  const InputDescriptor input(OpenInFolder(folder.fd(), page.inside, page.folder));
  ReadOpenInput(input.fd(), page.path, onSize, onBytes, goOn);
}

}  // namespace nimbrell
