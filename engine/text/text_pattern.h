#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_pattern_budget.h"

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

  // Whether the pattern matches somewhere in the text, in the steps the
  // budget allows it. Throws RunFailure("The pattern could not be matched:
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
