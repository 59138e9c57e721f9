#include "ordered_blocks.h"

#include <cstdio>
#include <utility>

#include "standard_output.h"

namespace nimbrell {
namespace {

void Print(const Block& block) {
  std::fwrite(block.out.data(), 1, block.out.size(), stdout);
  FlushStream(stdout);
  std::fwrite(block.err.data(), 1, block.err.size(), stderr);
}

}  // namespace

void OrderedBlocks::Finish(std::size_t index, Block block) {
  std::unique_lock<std::mutex> lock(mutex_);
  blocks_[index] = std::move(block);
  finished_[index] = true;
  // A thread printing sees this block when its turn comes: it looks under
  // the lock before it stops.
  if (printing_) return;
  printing_ = true;
  PrintInTurn(lock);
  printing_ = false;
}

// Prints, outside the lock, every finished block from the first unprinted
// one on; a block is printed by one thread only, the one with printing_ set.
void OrderedBlocks::PrintInTurn(std::unique_lock<std::mutex>& lock) {
  while (printed_ < blocks_.size() && finished_[printed_]) {
    Block block = std::move(blocks_[printed_]);
    lock.unlock();
    if (block.ran) {
      Print(block);
      if (!block.converted) allConverted_ = false;
    }
    block = Block();
    lock.lock();
    ++printed_;
  }
}

}  // namespace nimbrell
