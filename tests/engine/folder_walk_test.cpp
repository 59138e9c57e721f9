// The walk of a folder for -r: however deep it goes.
#include "nimbrell/folder_walk.h"

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "deep_folder.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;

// Past 2,048 levels of "d/" no path names the bottom of the chain, and a
// walk that kept a descriptor per level would run out of them: the walk
// still finds every page, in order, with a handful of descriptors.
TEST(FolderWalk, FindsThePagesOfATreeOfAnyDepth) {
  constexpr int kDepth = 2100;
  const fs::path root = fs::temp_directory_path() / ("nimbrell-walk-" + std::to_string(::getpid()));
  const test_support::DeepFolder deep(root, kDepth, {1, 2050, kDepth});
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit few = limit;
  few.rlim_cur = 32;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  std::optional<WalkFailure> failure;
  const std::vector<FolderPage> pages = WalkFolder(root.string(), failure);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  ASSERT_FALSE(failure) << failure->folder.substr(0, 200) << ": " << failure->message;
  ASSERT_EQ(pages.size(), 3u);
  const int levels[] = {kDepth, 2050, 1};  // "d" comes before "p1.html"
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string path = deep.PagePath(levels[i]);
    EXPECT_EQ(pages[i].page.path, path);
    EXPECT_EQ(pages[i].page.folder, root.string());
    EXPECT_EQ(pages[i].page.inside, path.substr(root.string().size() + 1));
    EXPECT_EQ(pages[i].subfolder.size(), 2u * levels[i] - 1);
  }
}

}  // namespace
}  // namespace nimbrell
