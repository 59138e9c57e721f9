#include "text/text_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <new>

#include "nimbrell/convert.h"

namespace nimbrell {

struct TextPattern::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* match = nullptr;
  pcre2_match_context* limits = nullptr;  // the steps of the try in hand
  ~Compiled() {
    pcre2_match_context_free(limits);
    pcre2_match_data_free(match);
    pcre2_code_free(code);
  }
};

namespace {

// UTF-8 mode that still takes invalid UTF-8 in what it matches: a page
// may hold any bytes.
constexpr std::uint32_t kOptions = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;

// The compiled pattern, or null with the error code and offset set.
pcre2_code* Compile(const std::string& pattern, bool ignoreCase, int& error, PCRE2_SIZE& offset) {
  const std::uint32_t options = kOptions | (ignoreCase ? PCRE2_CASELESS : 0);
  return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                       &error, &offset, nullptr);
}

std::string ErrorText(int error) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(error, buffer, sizeof buffer) < 0) return "unknown error";
  return reinterpret_cast<const char*>(buffer);
}

// A limit (of the steps, the JIT's stack, the heap) ends the run rather
// than let a table pass for one that does not match.
[[noreturn]] void CouldNotMatch(int error, std::string_view where) {
  throw PatternFailure("The pattern could not be matched: " + ErrorText(error) + std::string(where));
}

}  // namespace

std::optional<std::string> PatternProblem(const std::string& pattern, bool ignoreCase) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = Compile(pattern, ignoreCase, error, offset);
  if (code != nullptr) {
    pcre2_code_free(code);
    return std::nullopt;
  }
  return ErrorText(error) + " at offset " + std::to_string(offset);
}

TextPattern::TextPattern(const std::string& pattern, bool ignoreCase)
    : compiled_(std::make_unique<Compiled>()) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  compiled_->code = Compile(pattern, ignoreCase, error, offset);
  if (compiled_->code == nullptr) {
    if (error == PCRE2_ERROR_NOMEMORY) throw std::bad_alloc();
    throw PatternFailure("Bad pattern: " + ErrorText(error) + " at offset " + std::to_string(offset));
  }
  // Lines are matched by the thousand: the JIT pays when it is there, and
  // the interpreter does the same work when it is not.
  pcre2_jit_compile(compiled_->code, PCRE2_JIT_COMPLETE);
  compiled_->match = pcre2_match_data_create_from_pattern(compiled_->code, nullptr);
  compiled_->limits = pcre2_match_context_create(nullptr);
  if (compiled_->match == nullptr || compiled_->limits == nullptr) throw std::bad_alloc();
}

TextPattern::~TextPattern() = default;

int TextPattern::Match(std::string_view text, std::uint32_t steps) {
  pcre2_set_match_limit(compiled_->limits, steps);
  return pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                     0, compiled_->match, compiled_->limits);
}

bool TextPattern::FoundIn(std::string_view text, PatternBudget& budget) {
  std::uint32_t steps = PatternBudget::FreeSteps(text.size());
  int result = Match(text, steps);
  while (result == PCRE2_ERROR_MATCHLIMIT) {
    if (steps >= PatternBudget::kTextSteps) CouldNotMatch(result, "");
    steps = PatternBudget::Doubled(steps);
    if (!budget.Draw(steps)) CouldNotMatch(result, " on this page");
    result = Match(text, steps);
  }
  if (result >= 0) return true;
  if (result == PCRE2_ERROR_NOMATCH) return false;
  if (result == PCRE2_ERROR_NOMEMORY) throw std::bad_alloc();
  CouldNotMatch(result, "");
}

}  // namespace nimbrell
