#pragma once

// The properties the fuzz targets check on everything the engine produces.
// A violation prints what was violated and aborts, so that libFuzzer keeps
// the input as a crash.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace nimbrell::fuzz {

// Shows at most the first bytes of a text, escaped, for a violation report.
inline std::string Excerpt(std::string_view text) {
  std::string out;
  for (unsigned char c : text.substr(0, 200)) {
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  if (text.size() > 200) out += "...";
  return out;
}

[[noreturn]] inline void Violated(const char* property, std::string_view detail = {}) {
  std::fprintf(stderr, "\n*** property violated: %s\n", property);
  if (!detail.empty()) std::fprintf(stderr, "*** %s\n", Excerpt(detail).c_str());
  std::abort();
}

inline void Require(bool holds, const char* property, std::string_view detail = {}) {
  if (!holds) Violated(property, detail);
}

// TAB and the codes 32 to 127: all an output line may hold.
constexpr bool IsOutputByte(unsigned char c) { return c == '\t' || (c >= 32 && c <= 127); }

inline bool IsOutputText(std::string_view text) {
  for (unsigned char c : text) {
    if (!IsOutputByte(c)) return false;
  }
  return true;
}

// An output file: nothing but lines of output bytes, each ended by CR LF.
// Returns the number of lines.
inline std::size_t CheckOutputFile(std::string_view bytes) {
  std::size_t lines = 0;
  for (std::size_t pos = 0; pos < bytes.size(); ++lines) {
    const std::size_t end = bytes.find("\r\n", pos);
    Require(end != std::string_view::npos, "every output line ends with CR LF", bytes.substr(pos));
    const std::string_view line = bytes.substr(pos, end - pos);
    Require(IsOutputText(line), "output lines hold only TAB and codes 32 to 127", line);
    pos = end + 2;
  }
  return lines;
}

// The fuzzer's bytes: choices are taken from the end, so that a seed that is
// a plain document keeps its beginning intact; what is left is the document.
class Choices {
 public:
  Choices(const unsigned char* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  unsigned char Byte() {
    if (bytes_.empty()) return 0;
    const auto c = static_cast<unsigned char>(bytes_.back());
    bytes_.remove_suffix(1);
    return c;
  }
  std::string_view Rest() const { return bytes_; }

 private:
  std::string_view bytes_;
};

}  // namespace nimbrell::fuzz
