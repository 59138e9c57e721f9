#include "home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace nimbrell {
namespace {

std::optional<std::string> HomeOf(const std::string& user) {
  const passwd* entry = user.empty() ? getpwuid(getuid()) : getpwnam(user.c_str());
  if (entry == nullptr || entry->pw_dir == nullptr) return std::nullopt;
  return std::string(entry->pw_dir);
}

}  // namespace

std::string ExpandHomeFolder(const std::string& folder) {
  if (folder.empty() || folder[0] != '~') return folder;
  const std::size_t slash = folder.find('/');
  const std::string user = folder.substr(1, slash == std::string::npos ? slash : slash - 1);
  std::optional<std::string> home;
  if (const char* variable = std::getenv("HOME"); user.empty() && variable != nullptr) {
    home = variable;
  } else {
    home = HomeOf(user);
  }
  if (!home) return folder;
  return slash == std::string::npos ? *home : *home + folder.substr(slash);
}

}  // namespace nimbrell
