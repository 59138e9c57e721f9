#pragma once

#include <set>
#include <string>
#include <vector>

#include "command_line.h"
#include "nimbrell/convert.h"
#include "table_index.h"

namespace nimbrell {

// Where index.csv goes: into the output folder, or without -o into the
// current one (the pages' tables go beside each page then, and the index
// names them by their paths from there).
std::string IndexPath(const Options& options);

// An empty index for the command's pages, one PageIndex per FILE.
std::vector<PageIndex> NewIndex(const Options& options);

// Whether index.csv would be one of the command's inputs; when so, says so
// on standard error (nothing has been converted yet, nor will be).
bool IndexIsAnInput(const Options& options, const std::set<FileIdentity>& inputs);

// Writes index.csv whole, over an earlier one, making its folder when
// missing (as mkdir -p). Like a table's file, only a regular file is
// overwritten, never one reached through a symbolic link. Returns false
// after a message on standard error when it could not be written.
bool WriteIndex(const Options& options, const std::vector<PageIndex>& index);

}  // namespace nimbrell
