// The order in which the threads of a parallel conversion take the FILEs.
#include "hand_out_order.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

TEST(HandOutOrder, TakesTheFoldersByTurnsEachInItsFilesOrder) {
  const struct {
    std::vector<std::string> folders;
    std::vector<std::size_t> order;
  } kCases[] = {
      {{}, {}},
      {{"out", "out", "out"}, {0, 1, 2}},  // one folder: the FILEs' order
      {{"out/a", "out/a", "out/a", "out/b", "out/b"}, {0, 3, 1, 4, 2}},
      {{"out/b", "out/a", "out/b", "out/c"}, {0, 1, 3, 2}},  // folders as they first come
      {{"a", "b", "a", "b", "a"}, {0, 1, 2, 3, 4}},
  };
  for (const auto& [folders, order] : kCases) {
    EXPECT_EQ(nimbrell::HandOutOrder(folders), order) << folders.size() << " FILEs";
  }
}

}  // namespace
