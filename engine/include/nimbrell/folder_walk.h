#pragma once

// The walk of a folder for the pages in it and its subfolders.

#include <optional>
#include <string>
#include <vector>

#include "nimbrell/convert.h"

namespace nimbrell {

// A page found in a folder: the page as the walk found it (its path is the
// folder as given, then the path inside it) and the folder inside the
// walked one that holds it ("" at the top, "b/c" further down).
struct FolderPage {
  WalkedPage page;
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
// files are ignored. Any folder that cannot be opened, listed or entered
// (searched for its names), and any entry whose kind cannot be told, ends
// the walk with the failure: no page is left out unsaid. The walk holds
// two descriptors at most, however deep the folder goes.
std::vector<FolderPage> WalkFolder(const std::string& folder, std::optional<WalkFailure>& failure);

}  // namespace nimbrell
