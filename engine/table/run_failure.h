#pragma once

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace nimbrell {

// A failure that ends a conversion run; what() is its description, a
// sentence that names the cause and, where there is one, the file.
class RunFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A page whose parse needed more memory than its budget (RunOptions::
// maxMemory): "Page too complex for the memory budget (64 MiB)".
class MemoryBudgetFailure : public RunFailure {
 public:
  explicit MemoryBudgetFailure(std::size_t budget)
      : RunFailure("Page too complex for the memory budget (" + MebibytesText(budget) + ")") {}

 private:
  // Whole MiB, rounded to the nearest ("1 MiB" at least).
  static std::string MebibytesText(std::size_t bytes) {
    constexpr std::size_t kMebibyte = std::size_t{1} << 20;
    const std::size_t mebibytes = bytes / kMebibyte + (bytes % kMebibyte >= kMebibyte / 2);
    return std::to_string(mebibytes == 0 ? 1 : mebibytes) + " MiB";
  }
};

// "Permission denied: out/page01.txt", from the errno of a failed call.
inline RunFailure SystemFailure(int error, const std::string& path) {
  return RunFailure(std::string(std::strerror(error)) + ": " + path);
}

}  // namespace nimbrell
