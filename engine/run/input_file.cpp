#include "run/input_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

#include "nimbrell/convert.h"
#include "run/run_failure.h"

namespace nimbrell {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != stdin) std::fclose(file);
  }
};

constexpr std::size_t kReadChunk = 256 << 10;

// The size of an open regular file; nullopt for a pipe, a terminal, ...,
// whose size is known only at its end.
std::optional<std::uintmax_t> RegularFileSize(std::FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::uintmax_t>(status.st_size);
}

}  // namespace

void ReadInputFile(const std::string& path, const std::function<void(std::uintmax_t size)>& onSize,
                   const std::function<void(std::string_view bytes)>& onBytes) {
  errno = 0;
  const bool standardInput = path == kStandardInputName;
  const std::unique_ptr<std::FILE, FileCloser> input(
      standardInput ? stdin : std::fopen(path.c_str(), "rb"));
  if (!input) {
    if (errno == ENOENT) throw RunFailure("File not found: " + path);
    throw SystemFailure(errno, path);
  }
  const std::optional<std::uintmax_t> size = RegularFileSize(input.get());
  // Without a size the text grows as it comes (geometrically).
  onSize(size.value_or(0));
  // A small file needs no large read buffer (the 4 spare bytes let a read
  // see the end of the file at once).
  const std::size_t chunkSize =
      !size ? kReadChunk
            : static_cast<std::size_t>(std::min<std::uintmax_t>(kReadChunk, *size + 4));
  std::string chunk(chunkSize, '\0');
  while (true) {
    errno = 0;
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), input.get());
    if (got == 0) {
      if (std::ferror(input.get())) {
        throw SystemFailure(errno != 0 ? errno : EIO, standardInput ? "standard input" : path);
      }
      return;
    }
    onBytes(std::string_view(chunk.data(), got));
  }
}

}  // namespace nimbrell
