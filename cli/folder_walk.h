#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command_line.h"

namespace nimbrell {

// A page found in a folder: its path (the folder as given, then the path
// inside it) and the folder inside the walked one that holds it ("" at the
// top, "b/c" further down).
struct FolderPage {
  std::string path;
  std::string subfolder;

  friend bool operator==(const FolderPage&, const FolderPage&) = default;
};

// A folder the walk could not read, and why.
struct WalkFailure {
  std::string folder;
  std::string message;
};

// The .htm and .html files (the extension in any letter case) in folder and
// its subfolders, in the order of their names, byte by byte, a subfolder's
// pages in the place of its name. Symbolic links are skipped, to folders and
// to files alike, so that a walk stays inside the folder and ends; other
// files are ignored.
std::vector<FolderPage> WalkFolder(const std::string& folder, std::optional<WalkFailure>& failure);

// With -r: puts each folder's pages in the place of the folder among the
// FILEs, and their subfolders in options.subfolders. A folder without pages
// says so on standard error and drops out. Returns an exit status when the
// command must end before anything is written (a folder that cannot be
// read), having said why.
std::optional<int> TakePagesOfFolders(Options& options);

}  // namespace nimbrell
