#pragma once

// A part of a page's memory budget (ParseMemory), held for what the page's
// tables take beside the parsed tree: the slots of a layout, a row's fields
// and line. Spans make these grow with the cells a table asks for, not with
// the page: a row of a few thousand wide cells asks for millions of slots.
// A share takes its bytes before they are allocated, and gives them all
// back when it ends.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace nimbrell {

class ParseMemory;

class BudgetShare {
 public:
  // memory: the page's; null counts nothing.
  explicit BudgetShare(ParseMemory* memory) : memory_(memory) {}
  BudgetShare(const BudgetShare&) = delete;
  BudgetShare& operator=(const BudgetShare&) = delete;
  ~BudgetShare();

  // Takes bytes more; throws MemoryBudgetFailure when the budget has no
  // room for them.
  void Take(std::size_t bytes);
  // Takes what it needs to hold bytes in all, when it holds less.
  void Hold(std::size_t bytes) {
    if (bytes > held_) Take(bytes - held_);
  }

  // Makes room in the vector for count elements, growing it by half again
  // at least. The new room is taken first, whole: the old one is given
  // back only once the elements have moved out of it.
  template <class T>
  void Reserve(std::vector<T>& items, std::size_t count) {
    if (count <= items.capacity()) return;
    const std::size_t old = items.capacity();
    const std::size_t room = std::max(count, old + old / 2);
    Take(room * sizeof(T));
    items.reserve(room);
    GiveBack(old * sizeof(T));
  }

  // Gives back bytes it holds.
  void GiveBack(std::size_t bytes);

  // Takes the bytes a string grows by to hold size characters.
  void Cover(const std::string& text, std::size_t size) {
    if (size > text.capacity()) Take(size - text.capacity());
  }

 private:
  ParseMemory* const memory_;
  std::size_t held_ = 0;
};

}  // namespace nimbrell
