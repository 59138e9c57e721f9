#include "nimbrell/convert.h"
#include "nimbrell/front_end.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace nimbrell {
namespace {

// The home in the password entry of user (of the user running the program
// when user is empty), or "" when there is no such entry.
std::string HomeOfUser(const std::string& user) {
  const passwd* entry = user.empty() ? getpwuid(getuid()) : getpwnam(user.c_str());
  if (entry == nullptr || entry->pw_dir == nullptr) return {};
  return entry->pw_dir;
}

}  // namespace

std::string HomeFolder() {
  // An empty HOME names no folder: taken at its word it would turn "~/x"
  // into "/x".
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  return HomeOfUser({});
}

std::string ExpandHome(const std::string& path) {
  if (path.empty() || path[0] != '~') return path;
  const std::size_t slash = std::min(path.find('/'), path.size());
  const std::string user = path.substr(1, slash - 1);
  const std::string home = user.empty() ? HomeFolder() : HomeOfUser(user);
  if (home.empty()) return path;
  return home + path.substr(slash);
}

}  // namespace nimbrell
