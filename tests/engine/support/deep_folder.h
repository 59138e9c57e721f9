#pragma once

// A chain of folders deeper than a path may name: made and removed one
// folder at a time from its descriptor, since neither its paths nor a
// descriptor per level would do.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace nimbrell::test_support {

// root/d/d/.../d, `depth` folders named "d" below root, with a page
// "pN.html" of one table at each level N given in `pages` (from 1).
class DeepFolder {
 public:
  DeepFolder(const std::filesystem::path& root, int depth, const std::vector<int>& pages)
      : root_(root), depth_(depth) {
    std::filesystem::create_directories(root);
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 1; level <= depth && fd >= 0; ++level) {
      EXPECT_EQ(::mkdirat(fd, "d", 0755), 0);
      const int inner = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(fd);
      fd = inner;
      if (std::find(pages.begin(), pages.end(), level) != pages.end()) WritePage(fd, level);
    }
    EXPECT_GE(fd, 0);
    ::close(fd);
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;

  // Down to the bottom, then up again, emptying each folder on the way.
  ~DeepFolder() {
    int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 1; level <= depth_ && fd >= 0; ++level) {
      const int inner = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(fd);
      fd = inner;
    }
    for (int level = depth_; level >= 1 && fd >= 0; --level) {
      RemoveFiles(fd);
      const int outer = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(fd);
      fd = outer;
      if (fd >= 0) ::unlinkat(fd, "d", AT_REMOVEDIR);
    }
    if (fd >= 0) ::close(fd);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // The page at level N, as a walk of root names it.
  std::string PagePath(int level) const {
    std::string path = root_.string();
    for (int i = 0; i < level; ++i) path += "/d";
    return path + "/p" + std::to_string(level) + ".html";
  }

 private:
  static void WritePage(int folder, int level) {
    const std::string number = std::to_string(level);
    const std::string name = std::string("p").append(number).append(".html");
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string page =
        std::string("<table><tr><td>level ").append(number).append("</td></tr></table>");
    EXPECT_EQ(::write(fd, page.data(), page.size()), static_cast<ssize_t>(page.size()));
    ::close(fd);
  }

  static void RemoveFiles(int folder) {
    DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") ::unlinkat(folder, name.c_str(), 0);
    }
    ::closedir(listing);
  }

  std::filesystem::path root_;
  int depth_;
};

}  // namespace nimbrell::test_support
