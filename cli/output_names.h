#pragma once

#include <optional>
#include <string>
#include <vector>
#include "nimbrell/names.h"

namespace nimbrell {

// Where a FILE's tables go: outputDir when given (its subfolder, when one
// is given: a page found by -r), else the FILE's own directory (the current
// one for standard input, "-", and for a URL, which has no folder of its
// own).
std::string OutputFolderOf(const std::string& file, const std::optional<std::string>& outputDir,
                           const std::string& subfolder = {});

// The base name of a FILE's tables: InputBaseName, UrlBaseName for a URL,
// or WarcBaseName for a ".warc.gz" archive.
std::string BaseNameOfFile(const std::string& file);

// Two FILEs of one command that would write files of the same names
// (the same InputBaseName, or UrlBaseName for a URL) into the same folder:
// table files, or page documents, which are named by the base name alone.
struct OutputClash {
  std::string first;
  std::string second;
  std::string folder;
  std::string baseName;
  // Whether the two FILEs are in different folders, so that -r, given a
  // folder above both, would write them into subfolders of their own.
  bool apartWithRecursive = false;
};

// The first clash among the files, judged before anything is written: the
// folders are compared as directories (device and inode) when they exist,
// else by their absolute names. subfolders: as Options::subfolders.
std::optional<OutputClash> FindOutputClash(const std::vector<std::string>& files,
                                           const std::vector<std::string>& subfolders,
                                           const std::optional<std::string>& outputDir);

}  // namespace nimbrell
