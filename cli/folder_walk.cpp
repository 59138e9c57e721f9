#include "folder_walk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "nimbrell/convert.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;

bool EndsCaseless(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), name.end() - ending.size(), [](char a, char b) {
    return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
  });
}

bool IsPageName(std::string_view name) {
  return EndsCaseless(name, ".htm") || EndsCaseless(name, ".html");
}

// The entries of one folder, sorted by name; false when it cannot be read.
bool SortedEntries(const fs::path& folder, std::vector<fs::directory_entry>& entries,
                   std::error_code& error) {
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) entries.push_back(*it);
  if (error) return false;
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().native() < b.path().native(); });
  return true;
}

// Adds the pages of folder, which is subfolder inside the walked folder,
// and of its subfolders; false, with failure set, at a folder that cannot
// be read.
bool AddPages(const fs::path& folder, const std::string& subfolder, std::vector<FolderPage>& pages,
              std::optional<WalkFailure>& failure) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  if (!SortedEntries(folder, entries, error)) {
    failure = WalkFailure{folder.string(), error.message()};
    return false;
  }
  for (const fs::directory_entry& entry : entries) {
    const fs::file_type type = entry.symlink_status(error).type();
    const std::string name = entry.path().filename().string();
    if (type == fs::file_type::directory) {
      const std::string inner = subfolder.empty() ? name : subfolder + "/" + name;
      if (!AddPages(entry.path(), inner, pages, failure)) return false;
    } else if (type == fs::file_type::regular && IsPageName(name)) {
      pages.push_back({entry.path().string(), subfolder});
    }
  }
  return true;
}

bool IsFolder(const std::string& file) {
  struct stat status;
  return file != kStandardInputName && stat(file.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::vector<FolderPage> WalkFolder(const std::string& folder, std::optional<WalkFailure>& failure) {
  std::vector<FolderPage> pages;
  failure.reset();
  if (!AddPages(folder, "", pages, failure)) pages.clear();
  return pages;
}

std::optional<int> TakePagesOfFolders(Options& options) {
  std::vector<std::string> files;
  std::vector<std::string> subfolders;
  for (std::string& file : options.files) {
    if (!IsFolder(file)) {
      files.push_back(std::move(file));
      subfolders.emplace_back();
      continue;
    }
    std::optional<WalkFailure> failure;
    std::vector<FolderPage> pages = WalkFolder(file, failure);
    if (failure) {
      std::fprintf(stderr, "nimbrell-convert: %s: %s; nothing was converted\n",
                   ShownText(failure->folder).c_str(), ShownText(failure->message).c_str());
      return 1;
    }
    if (pages.empty()) {
      std::fprintf(stderr, "nimbrell-convert: %s: no .htm or .html files found\n",
                   ShownText(file).c_str());
    }
    for (FolderPage& page : pages) {
      files.push_back(std::move(page.path));
      subfolders.push_back(std::move(page.subfolder));
    }
  }
  options.files = std::move(files);
  options.subfolders = std::move(subfolders);
  return std::nullopt;
}

}  // namespace nimbrell
