#include "hand_out_order.h"

#include <string_view>
#include <unordered_map>

namespace nimbrell {

std::vector<std::size_t> HandOutOrder(const std::vector<std::string>& folders) {
  std::unordered_map<std::string_view, std::size_t> groupOf;
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const auto [entry, added] = groupOf.try_emplace(folders[i], groups.size());
    if (added) groups.emplace_back();
    groups[entry->second].push_back(i);
  }
  std::vector<std::size_t> order;
  order.reserve(folders.size());
  for (std::size_t turn = 0; order.size() < folders.size(); ++turn) {
    for (const std::vector<std::size_t>& group : groups) {
      if (turn < group.size()) order.push_back(group[turn]);
    }
  }
  return order;
}

}  // namespace nimbrell
