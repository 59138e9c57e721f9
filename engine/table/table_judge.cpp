#include "table/table_judge.h"

#include <algorithm>

#include "table/run_failure.h"

namespace nimbrell {

TableJudge::TableJudge(const TableSelection& selection) : selection_(selection) {
  try {
    if (!selection.pattern.empty()) pattern_.emplace(selection.pattern, selection.ignoreCase);
  } catch (const PatternFailure& failure) {
    throw RunFailure(failure.what());
  }
  judgesAtEnd_ = pattern_ || selection.minRows > 0 || selection.minColumns > 0;
}

bool TableJudge::NumberChosen(std::int64_t tableNo) const {
  if (selection_.numbers.empty()) return true;
  return std::any_of(
      selection_.numbers.begin(), selection_.numbers.end(),
      [tableNo](const TableNumbers& run) { return run.first <= tableNo && tableNo <= run.last; });
}

bool TableJudge::KindChosen(std::string_view kind) const {
  if (selection_.kinds.empty()) return true;
  return std::find(selection_.kinds.begin(), selection_.kinds.end(), kind) !=
         selection_.kinds.end();
}

bool TableJudge::Found(std::string_view text) {
  try {
    return pattern_->FoundIn(text, budget_);
  } catch (const PatternFailure& failure) {
    throw RunFailure(failure.what());
  }
}

bool TableJudge::Kept(std::int64_t rows, std::int64_t columns) const {
  return matched_ && rows >= selection_.minRows && columns >= selection_.minColumns;
}

}  // namespace nimbrell
