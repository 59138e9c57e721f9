#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace nimbrell {

// The order in which the threads of a parallel conversion take the FILEs,
// given the folder each FILE writes into: by turns from each folder, the
// folders in the order they first come, each folder's FILEs in their own
// order. Threads then create files in different folders at once instead of
// waiting on one folder's lock. With one folder it is the FILEs' order.
std::vector<std::size_t> HandOutOrder(const std::vector<std::string>& folders);

}  // namespace nimbrell
