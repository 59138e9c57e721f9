#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nimbrell/convert.h"

namespace nimbrell {

// What the converter was asked to do.
struct Options {
  SeparatorMode mode = SeparatorMode::Tab;
  TableReading reading = TableReading::Classic;
  std::optional<std::string> outputDir;  // "~" already expanded
  unsigned jobs = 0;                     // files converted at a time; 0: one per processor
  std::optional<std::int64_t> maxCells;  // the grid's cell limit; none: the engine's default
  TableSelection selection;              // the tables written; by default, all
  std::vector<std::string> files;        // "-" is standard input
};

// Parses the arguments; returns an exit status when the program should end
// at once (usage error: 2, --help or --version: 0), having printed why.
std::optional<int> ParseArguments(int argc, char** argv, Options& options);

}  // namespace nimbrell
