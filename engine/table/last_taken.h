#pragma once

#include <string>

namespace nimbrell {

// The last row and cell a table source took, for the failure message: the
// text that was being worked on when the run failed. They survive from one
// table to the next; both are empty before the first row.
struct LastTaken {
  std::string rowText;
  std::string cellText;
};

}  // namespace nimbrell
