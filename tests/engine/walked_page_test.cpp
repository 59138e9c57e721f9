// A walked page is opened as the walk found it: from its folder, following
// no symbolic link that has taken a name's place since.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "nimbrell/convert.h"
#include "recording_view.h"
#include "run/input_file.h"
#include "table/run_failure.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::RecordingView;
using test_support::TempDir;
using test_support::WriteFile;

const std::string kInsidePage = "<table><tr><td>inside</td></tr></table>";
const std::string kOutsidePage = "<table><tr><td>outside</td></tr></table>";

// A folder site/ with the page a/p.html, and beside it, outside the folder,
// a page and a folder with a page of the same name.
struct Site {
  Site() {
    fs::create_directories(site / "a");
    fs::create_directories(dir.path() / "elsewhere");
    WriteFile(site / "a" / "p.html", kInsidePage);
    WriteFile(dir.path() / "outside.html", kOutsidePage);
    WriteFile(dir.path() / "elsewhere" / "p.html", kOutsidePage);
  }
  // The page as a walk of site/ finds it.
  WalkedPage Walked() const {
    return {(site / "a/p.html").string(), site.string(), *IdentityOf(site.string()), "a/p.html"};
  }

  TempDir dir;
  fs::path site = dir.path() / "site";
  fs::path page = site / "a" / "p.html";
};

// Between the walk and the run, the page, or a folder on its way, is swapped
// for something else: the run fails, naming what it met, and writes nothing
// of what the swap put there.
TEST(WalkedPage, ASwapSinceTheWalkFailsTheRunAndNothingOfItLands) {
  const struct {
    const char* what;
    std::function<void(const Site&)> swap;
    std::function<std::string(const Site&)> failure;
  } kCases[] = {
      {"the page is a link to a page outside",
       [](const Site& s) {
         fs::remove(s.page);
         fs::create_symlink(s.dir.path() / "outside.html", s.page);
       },
       [](const Site& s) { return "Is a symbolic link: " + s.page.string(); }},
      {"its folder is a link to a folder outside",
       [](const Site& s) {
         fs::remove_all(s.site / "a");
         fs::create_directory_symlink(s.dir.path() / "elsewhere", s.site / "a");
       },
       [](const Site& s) { return "Is a symbolic link: " + (s.site / "a").string(); }},
      {"the page is a FIFO",
       [](const Site& s) {
         fs::remove(s.page);
         ASSERT_EQ(::mkfifo(s.page.c_str(), 0644), 0);
       },
       [](const Site& s) { return "Not a regular file: " + s.page.string(); }},
      {"the page is gone",
       [](const Site& s) { fs::remove(s.page); },
       [](const Site& s) { return "File not found: " + s.page.string(); }},
      {"the walked folder is another one",
       [](const Site& s) {
         fs::rename(s.site, s.dir.path() / "moved");
         fs::create_directory_symlink(s.dir.path() / "elsewhere", s.site);
       },
       [](const Site& s) { return "Folder changed since it was walked: " + s.site.string(); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const Site site;
    const WalkedPage walked = site.Walked();
    c.swap(site);
    TempDir out;
    RecordingView view;
    RunOptions options;
    options.reading = TableReading::Grid;
    ASSERT_EQ(ConvertWalkedPage(walked, out.str(), view, options), RunOutcome::Failed);
    ASSERT_EQ(view.reports.size(), 1u);
    EXPECT_EQ(view.reports[0].description, c.failure(site));
    EXPECT_TRUE(view.entries.empty());
    EXPECT_TRUE(fs::is_empty(out.path()));
  }
}

// Left as it was walked, the page is converted as its file would be, and the
// folder given may itself be a link, as the walk followed it.
TEST(WalkedPage, AnUnchangedPageIsConvertedAsItsFile) {
  const Site site;
  const fs::path linked = site.dir.path() / "linked-site";
  fs::create_directory_symlink(site.site, linked);
  WalkedPage walked = site.Walked();
  walked.folder = linked.string();
  walked.path = (linked / "a/p.html").string();
  TempDir out;
  RecordingView view;
  ASSERT_EQ(ConvertWalkedPage(walked, out.str(), view, RunOptions()), RunOutcome::Finished);
  EXPECT_EQ(view.entries, std::vector<std::string>{"     1     1 - p01.txt = inside"});
  EXPECT_EQ(ReadFile(out.path() / "p01.txt"), "inside\r\n");
}

// The open itself, from the folder's descriptor: no link is followed on the
// way or at the end, and a failure names the path up to the name that failed.
TEST(OpenInFolder, FollowsNoLinkOnTheWayNorAtTheEnd) {
  const Site site;
  fs::create_symlink(site.dir.path() / "outside.html", site.site / "a" / "link.html");
  fs::create_directory_symlink(site.dir.path() / "elsewhere", site.site / "b");
  const int folder = ::open(site.site.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  const int fd = OpenInFolder(folder, "a/p.html", "site");
  ASSERT_GE(fd, 0);
  char bytes[64] = {};
  EXPECT_EQ(::read(fd, bytes, sizeof bytes), static_cast<ssize_t>(kInsidePage.size()));
  EXPECT_EQ(bytes, kInsidePage);
  ::close(fd);
  const struct {
    const char* inside;
    const char* failure;
  } kRefused[] = {
      {"a/link.html", "Is a symbolic link: site/a/link.html"},
      {"b/p.html", "Is a symbolic link: site/b"},
      {"a", "Not a regular file: site/a"},
      {"a/p.html/x.html", "Not a directory: site/a/p.html"},
  };
  for (const auto& [inside, failure] : kRefused) {
    SCOPED_TRACE(inside);
    try {
      ::close(OpenInFolder(folder, inside, "site"));
      ADD_FAILURE() << "opened";
    } catch (const RunFailure& refusal) {
      EXPECT_EQ(std::string(refusal.what()), failure);
    }
  }
  ::close(folder);
}

}  // namespace
}  // namespace nimbrell
