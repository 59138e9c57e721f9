#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/text_pattern_budget.h"

namespace nimbrell {

// A pattern that is none, or that could not be matched; what() says why.
// The table judge hands it on as the run's failure.
class PatternFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A PCRE2 regular expression in UTF-8 mode, compiled once and matched
// against one piece of text at a time. Text that is not valid UTF-8 is
// matched all the same: an invalid sequence matches nothing, not even ".".
class TextPattern {
 public:
  // Throws PatternFailure("Bad pattern: ...") when the pattern is none
  // (PatternProblem says why); std::bad_alloc when there is no room for it.
  TextPattern(const std::string& pattern, bool ignoreCase);
  ~TextPattern();
  TextPattern(const TextPattern&) = delete;
  TextPattern& operator=(const TextPattern&) = delete;

  // Whether the pattern matches somewhere in the text, in the steps the
  // budget allows it. Throws PatternFailure("The pattern could not be matched:
  // match limit exceeded") when the text needs more than one text may take,
  // the same "... exceeded on this page" when the budget has too few left,
  // and as the library says for its other limits (the JIT's stack, the
  // heap).
  bool FoundIn(std::string_view text, PatternBudget& budget);

 private:
  struct Compiled;
  int Match(std::string_view text, std::uint32_t steps);

  std::unique_ptr<Compiled> compiled_;
};

}  // namespace nimbrell
