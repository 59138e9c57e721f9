#pragma once

// What the floor programs share: ending with the system's reason, and
// writing a whole buffer to a descriptor.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nimbrell::bench {

[[noreturn]] inline void Fail(const char* program, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", program, what.c_str(), std::strerror(errno));
  std::exit(1);
}

// Writes all n bytes, again after an interrupted write; ends the program on
// any other error, naming the file.
inline void WriteAll(const char* program, int fd, const char* data, std::size_t n,
                     const std::string& name) {
  while (n > 0) {
    const ssize_t done = write(fd, data, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      Fail(program, name);
    }
    data += done;
    n -= static_cast<std::size_t>(done);
  }
}

}  // namespace nimbrell::bench
