#pragma once

#include <optional>
#include <string>
#include <vector>

#include "nimbrell/page_tables.h"

namespace nimbrell {

// A page's tables as Choose Tables lists them, or the failure that kept
// the page from being read.
struct TablesToChoose {
  std::vector<PageTable> tables;
  std::optional<FailureReport> failure;
};

// Reads every table of the HTML file (its path as the file system's bytes)
// with the grid reading, on the caller's thread and without writing a file
// or touching a control: no selection applies, so the list offers them all.
TablesToChoose ReadTablesToChoose(const std::string& file);

}  // namespace nimbrell
