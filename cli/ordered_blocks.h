#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace nimbrell {

// What converting one FILE printed: its block (heading and entries) and its
// messages, held until every block before it is printed.
struct Block {
  std::string out;
  std::string err;
  bool converted = false;
  bool ran = false;  // false: not begun (after a stop signal); nothing is printed
};

// The blocks of a parallel conversion, printed whole and in the order of the
// FILEs. The thread that finishes the block the output waits for prints it,
// and every finished block after it, itself: no thread sleeps until a block
// is ready, and none is woken to print one (which, with as many threads as
// processors, would take a processor from a conversion on every page).
class OrderedBlocks {
 public:
  explicit OrderedBlocks(std::size_t count) : blocks_(count), finished_(count, false) {}

  // Hands in block `index` (once) and prints whatever is now in turn.
  void Finish(std::size_t index, Block block);

  // Whether every block printed was converted; call once every block is in.
  bool AllConverted() const { return allConverted_; }

 private:
  void PrintInTurn(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::vector<Block> blocks_;
  std::vector<bool> finished_;  // under mutex_
  std::size_t printed_ = 0;     // blocks before this one are printed; under mutex_
  bool printing_ = false;       // a thread is printing; under mutex_
  bool allConverted_ = true;    // only the printing thread writes it
};

}  // namespace nimbrell
