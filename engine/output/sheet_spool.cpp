#include "output/sheet_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <utility>

#include "table/run_failure.h"

namespace nimbrell {

struct SheetSpool::Range {
  int fd = -1;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint64_t position = 0;  // from begin
  std::FILE* stream = nullptr;
  bool open = false;
};

namespace {

// An unnamed file in folder; a file system without them gets a named one,
// removed at once.
int OpenTemporaryFile(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = folder + "/.nimbrell-rows-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

ssize_t ReadPart(void* cookie, char* bytes, std::size_t size) {
  auto& range = *static_cast<SheetSpool::Range*>(cookie);
  const std::uint64_t left = range.end - range.begin - range.position;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
  if (wanted == 0) return 0;
  ssize_t got = -1;
  do {
    got = ::pread(range.fd, bytes, wanted, static_cast<off_t>(range.begin + range.position));
  } while (got < 0 && errno == EINTR);
  if (got > 0) range.position += static_cast<std::uint64_t>(got);
  return got;
}

int SeekPart(void* cookie, off64_t* offset, int whence) {
  auto& range = *static_cast<SheetSpool::Range*>(cookie);
  const auto length = static_cast<off64_t>(range.end - range.begin);
  off64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<off64_t>(range.position);
  if (whence == SEEK_END) base = length;
  const off64_t target = base + *offset;
  if (target < 0 || target > length) {
    errno = EINVAL;
    return -1;
  }
  range.position = static_cast<std::uint64_t>(target);
  *offset = target;
  return 0;
}

int ClosePart(void* cookie) {
  static_cast<SheetSpool::Range*>(cookie)->open = false;
  return 0;
}

}  // namespace

SheetSpool::SheetSpool(const std::string& folder, std::string shownPath)
    : shownPath_(std::move(shownPath)) {
  fd_ = OpenTemporaryFile(folder);
  if (fd_ < 0) throw SystemFailure(errno, shownPath_);
  const cookie_io_functions_t functions = {
      .read = nullptr, .write = &SheetSpool::Append, .seek = nullptr, .close = nullptr};
  writer_ = ::fopencookie(this, "w", functions);
  if (writer_ == nullptr) {
    ::close(fd_);
    throw std::bad_alloc();
  }
}

SheetSpool::~SheetSpool() {
  CloseParts();
  if (writer_ != nullptr) std::fclose(writer_);
  if (fd_ >= 0) ::close(fd_);
}

// Once a write has failed, nothing more is written: the rows after it
// would stand where the lost ones belong.
ssize_t SheetSpool::Append(void* cookie, const char* bytes, std::size_t size) {
  auto& spool = *static_cast<SheetSpool*>(cookie);
  if (spool.writeError_ != 0) return 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(spool.fd_, bytes + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      spool.writeError_ = written < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  spool.size_ += done;
  return static_cast<ssize_t>(done);
}

void SheetSpool::ThrowIfFailed() const {
  if (writeError_ != 0) throw SystemFailure(writeError_, shownPath_);
}

void SheetSpool::CheckWrites() {
  std::fflush(writer_);
  ThrowIfFailed();
}

std::FILE* SheetSpool::Part(std::uint64_t begin, std::uint64_t end) {
  auto range = std::make_unique<Range>();
  range->fd = fd_;
  range->begin = begin;
  range->end = end;
  const cookie_io_functions_t functions = {
      .read = &ReadPart, .write = nullptr, .seek = &SeekPart, .close = &ClosePart};
  range->stream = ::fopencookie(range.get(), "r", functions);
  if (range->stream == nullptr) throw std::bad_alloc();
  range->open = true;
  parts_.push_back(std::move(range));
  return parts_.back()->stream;
}

// The newest first, as each close walks the list of streams from there.
void SheetSpool::CloseParts() {
  for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) {
    if ((*part)->open) std::fclose((*part)->stream);
  }
  parts_.clear();
}

bool SheetSpool::DescriptorsFree(int count) const {
  std::vector<int> taken;
  int error = 0;
  for (int i = 0; i < count; ++i) {
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
      error = errno;
      break;
    }
    taken.push_back(fd);
  }
  for (const int fd : taken) ::close(fd);
  errno = error;
  return error == 0;
}

}  // namespace nimbrell
