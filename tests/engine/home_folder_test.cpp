// "~" in a folder name, as both front ends expand it.

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "nimbrell/convert.h"
#include "nimbrell/front_end.h"

namespace nimbrell {
namespace {

// Sets HOME (nullopt: unsets it) for its lifetime.
class ScopedHome {
 public:
  explicit ScopedHome(const std::optional<std::string>& home) {
    if (const char* old = std::getenv("HOME")) saved_ = old;
    if (home) {
      setenv("HOME", home->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  ~ScopedHome() {
    if (saved_) {
      setenv("HOME", saved_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(HomeFolder, ExpandsALeadingTildeAsAShellDoes) {
  const passwd* me = getpwuid(getuid());
  ASSERT_NE(me, nullptr);
  ASSERT_NE(std::string(me->pw_dir), "");
  const std::string user = me->pw_name;
  const std::string own = me->pw_dir;  // the password entry's home
  const std::string set = "/home/someone";
  const std::optional<std::string> kUnset;
  const struct {
    std::optional<std::string> home;
    std::string path;
    std::string expanded;
  } kCases[] = {
      {set, "~", set},
      {set, "~/tables", set + "/tables"},
      {set, "~" + user + "/tables", own + "/tables"},
      {set, "~" + user, own},
      {set, "~no-such-user-here/tables", "~no-such-user-here/tables"},
      {set, "tables/~", "tables/~"},
      {set, "a~", "a~"},
      {set, "", ""},
      // An empty HOME names no folder: "~/a" must not become "/a".
      {"", "~", own},
      {"", "~/a", own + "/a"},
      {"", "a~", "a~"},
      {kUnset, "~", own},
      {kUnset, "~/a", own + "/a"},
      {kUnset, "~" + user + "/a", own + "/a"},
      {kUnset, "", ""},
  };
  for (const auto& [home, path, expanded] : kCases) {
    const ScopedHome scoped(home);
    SCOPED_TRACE("HOME " + (home ? "\"" + *home + "\"" : std::string("unset")));
    EXPECT_EQ(ExpandHome(path), expanded) << path;
    EXPECT_EQ(HomeFolder(), home && !home->empty() ? *home : own);
  }
}

}  // namespace
}  // namespace nimbrell
