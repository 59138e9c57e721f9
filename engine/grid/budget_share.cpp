#include "grid/budget_share.h"

#include <algorithm>

#include "memory/parse_memory.h"
#include "table/run_failure.h"

namespace nimbrell {

BudgetShare::~BudgetShare() {
  if (memory_ != nullptr) memory_->GiveBackBeside(held_);
}

void BudgetShare::Take(std::size_t bytes) {
  if (memory_ == nullptr || bytes == 0) return;
  if (!memory_->TakeBeside(bytes)) throw MemoryBudgetFailure(memory_->budget());
  held_ += bytes;
}

void BudgetShare::GiveBack(std::size_t bytes) {
  bytes = std::min(bytes, held_);
  if (memory_ != nullptr) memory_->GiveBackBeside(bytes);
  held_ -= bytes;
}

}  // namespace nimbrell
