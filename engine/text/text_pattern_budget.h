#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace nimbrell {

// The steps (PCRE2's match limit) that a pattern may take over the texts of
// one page, so that a pattern that backtracks without end cannot stall the
// page, however many of its rows each stay under the library's own limit.
//
// A text may take a few steps for every byte it holds at no cost: a pattern
// that does not backtrack needs no more. A text that needs more is tried
// again with twice as many steps, and again, each try drawn from the page's
// share (a try that runs out did its steps all the same), up to what one
// text may take. So a page costs at most its share plus the free steps of
// its texts, which grow with its size.
class PatternBudget {
 public:
  // What one text may take: PCRE2's default match limit, as before there
  // was a share of the page.
  static constexpr std::uint32_t kTextSteps = 10'000'000;
  // The page's share: one text may double its way up to kTextSteps (which
  // draws less than 2 * kTextSteps) with the share still half left.
  static constexpr std::uint64_t kPageSteps = 4 * std::uint64_t{kTextSteps};
  static constexpr std::uint32_t kFreeSteps = 1000;
  static constexpr std::uint32_t kFreeStepsPerByte = 8;

  explicit PatternBudget(std::uint64_t pageSteps = kPageSteps) : left_(pageSteps) {}

  // The steps of a text's first try, which the page's share does not pay.
  static std::uint32_t FreeSteps(std::size_t size) {
    const std::size_t cap = (kTextSteps - kFreeSteps) / kFreeStepsPerByte;
    return kFreeSteps + kFreeStepsPerByte * static_cast<std::uint32_t>(std::min(size, cap));
  }
  // The steps of the try after one of `steps` that ran out.
  static std::uint32_t Doubled(std::uint32_t steps) {
    return steps >= kTextSteps / 2 ? kTextSteps : 2 * steps;
  }

  // Takes the steps from the page's share; false, taking none, when fewer
  // are left.
  bool Draw(std::uint32_t steps) {
    if (steps > left_) return false;
    left_ -= steps;
    return true;
  }

 private:
  std::uint64_t left_;
};

}  // namespace nimbrell
