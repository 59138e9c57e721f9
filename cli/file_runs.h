#pragma once

#include "command_line.h"

namespace nimbrell {

// Converts every FILE of the command (with -r, every page of a folder
// FILE), options.jobs at a time, and prints their blocks whole, in the order
// of the FILEs; with --index, then writes index.csv. Returns the exit status:
// 0 when every file was converted, 1 when any failed or standard output
// could not be written, 128 + N when signal N stopped the runs.
int ConvertFiles(const Options& options);

}  // namespace nimbrell
