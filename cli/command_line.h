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
  std::uint64_t maxMemory = 0;           // a grid parse's memory budget; 0: by the page's size
  TableSelection selection;              // the tables written; by default, all
  std::vector<std::string> files;        // "-" is standard input
  bool recursive = false;                // -r: a folder FILE stands for the pages under it
  // With -r, once the folders are walked: for each FILE, the folder under
  // outputDir its tables go to ("" for outputDir itself); else empty.
  std::vector<std::string> subfolders;
  bool writeIndex = false;  // --index: index.csv lists every table written
  // How the grid output is written (--json, --xlsx), whether it keeps the
  // cells' links (--links) and begins its CSV and TSV files with a byte
  // order mark (--bom).
  GridFormat gridFormat = GridFormat::Delimited;
  bool keepLinks = false;
  bool byteOrderMark = false;
  // --jsonl=-: the JSON lines (GridFormat::JsonLines) go to standard output,
  // and the entries nowhere.
  bool linesToStandardOutput = false;
};

// Parses the arguments; returns an exit status when the program should end
// at once (usage error: 2, --help or --version: 0), having printed why.
std::optional<int> ParseArguments(int argc, char** argv, Options& options);

}  // namespace nimbrell
