#include "folder_pages.h"
#include "message_prefix.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <utility>

#include "nimbrell/folder_walk.h"
#include "nimbrell/front_end.h"

namespace nimbrell {
namespace {

bool IsFolder(const std::string& file) {
  struct stat status;
  return file != kStandardInputName && stat(file.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::optional<int> TakePagesOfFolders(Options& options,
                                      std::vector<std::optional<WalkedPage>>& walked) {
  std::vector<std::string> files;
  std::vector<std::string> subfolders;
  walked.clear();
  for (std::string& file : options.files) {
    if (!IsFolder(file)) {
      files.push_back(std::move(file));
      subfolders.emplace_back();
      walked.emplace_back();
      continue;
    }
    std::optional<WalkFailure> failure;
    std::vector<FolderPage> pages = WalkFolder(file, failure);
    if (failure) {
      std::fprintf(stderr, "%s%s: %s; nothing was converted\n", kMessagePrefix,
                   ShownText(failure->folder).c_str(), ShownText(failure->message).c_str());
      return 1;
    }
    if (pages.empty()) {
      std::fprintf(stderr, "%s%s: no .htm or .html files found\n", kMessagePrefix,
                   ShownText(file).c_str());
    }
    for (FolderPage& page : pages) {
      files.push_back(page.page.path);
      subfolders.push_back(std::move(page.subfolder));
      walked.emplace_back(std::move(page.page));
    }
  }
  options.files = std::move(files);
  options.subfolders = std::move(subfolders);
  return std::nullopt;
}

}  // namespace nimbrell
