#pragma once

#include <optional>
#include <vector>

#include "command_line.h"
#include "nimbrell/convert.h"

namespace nimbrell {

// With -r: puts each folder's pages in the place of the folder among the
// FILEs, and their subfolders in options.subfolders; walked gets, for each
// FILE, the page as the walk found it (nothing for a FILE given as it is).
// A folder without pages says so on standard error and drops out. Returns
// an exit status when the command must end before anything is written (a
// folder the walk failed in), having said why.
std::optional<int> TakePagesOfFolders(Options& options,
                                      std::vector<std::optional<WalkedPage>>& walked);

}  // namespace nimbrell
