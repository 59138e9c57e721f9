#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrell {

// A PCRE2 regular expression in UTF-8 mode, compiled once and matched
// against one piece of text at a time. Text that is not valid UTF-8 is
// matched all the same: an invalid sequence matches nothing, not even ".".
class TextPattern {
 public:
  // Throws RunFailure("Bad pattern: ...") when the pattern is none
  // (PatternProblem says why); RunFailure("Out of memory") when there is no
  // room for it.
  TextPattern(const std::string& pattern, bool ignoreCase);
  ~TextPattern();
  TextPattern(const TextPattern&) = delete;
  TextPattern& operator=(const TextPattern&) = delete;

  // Whether the pattern matches somewhere in the text.
  bool FoundIn(std::string_view text);

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
};

}  // namespace nimbrell
