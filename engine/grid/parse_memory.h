#pragma once

// The memory the HTML parser works in. While a ParseMemory is active on a
// thread, every allocation the parser makes on that thread comes from it, and
// all of it goes back at once when the ParseMemory ends: the parsed tree needs
// no teardown of its own.
//
// When the memory runs out (the system refuses, or the limit is reached), the
// parser is not left to cope with a null pointer: control jumps back to the
// point armed with Guard(), and that parse counts as failed.

#include <csetjmp>
#include <cstddef>
#include <memory>

namespace nimbrell {

class ParseMemory {
 public:
  // May take the memory the system reports as available when the parse
  // begins, no more.
  ParseMemory();
  ParseMemory(const ParseMemory&) = delete;
  ParseMemory& operator=(const ParseMemory&) = delete;
  // Returns every byte; deactivates it if it is still active.
  ~ParseMemory();

  // Makes this the memory of the parser on the calling thread.
  void Activate();
  void Deactivate();

  // Where to jump (with value 1) when memory runs out, or nullptr to have
  // the allocation return null instead.
  void Guard(std::jmp_buf* onExhausted);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace nimbrell
