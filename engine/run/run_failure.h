#pragma once

#include <cerrno>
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

// "Permission denied: out/page01.txt", from the errno of a failed call.
inline RunFailure SystemFailure(int error, const std::string& path) {
  return RunFailure(std::string(std::strerror(error)) + ": " + path);
}

}  // namespace nimbrell
