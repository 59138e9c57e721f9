#include "standard_output.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "message_prefix.h"

namespace nimbrell {
namespace {

std::atomic<int> gOutputError{0};  // the errno of the first failed write of standard output

void Keep(int error) {
  int none = 0;
  gOutputError.compare_exchange_strong(none, error != 0 ? error : EIO);
}

}  // namespace

void FlushStream(std::FILE* stream) {
  errno = 0;
  const bool failed = std::fflush(stream) != 0 || std::ferror(stream) != 0;
  if (failed && stream == stdout) Keep(errno);
}

bool CloseStandardOutput() {
  FlushStream(stdout);
  errno = 0;
  if (std::fclose(stdout) != 0) Keep(errno);
  const int error = gOutputError.load();
  if (error == 0) return true;
  std::fprintf(stderr, "%swrite error on standard output: %s\n", kMessagePrefix,
               std::strerror(error));
  return false;
}

}  // namespace nimbrell
