#include "nimbrell/folder_walk.h"
#include "nimbrell/front_end.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace nimbrell {
namespace {

bool EndsCaseless(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         EqualsCaseless(name.substr(name.size() - ending.size()), ending);
}

bool IsPageName(std::string_view name) {
  return EndsCaseless(name, ".htm") || EndsCaseless(name, ".html");
}

std::string Inside(const std::string& subfolder, const std::string& name) {
  return subfolder.empty() ? name : subfolder + "/" + name;
}

FileIdentity IdentityOfStatus(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The folder the walk stands in, closed when it moves on.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(-1); }
  int fd() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A name in a folder that the walk goes on with: a subfolder or a page.
struct Entry {
  std::string name;
  bool folder;
};

// A folder on the way down: what it is, where it lies in the walked folder,
// its entries in the order of their names, and how far the walk is in them.
struct Level {
  FileIdentity identity;
  std::string subfolder;
  std::vector<Entry> entries;
  std::size_t next = 0;
};

// The walk of one folder, which ends at the first failure.
class Walk {
 public:
  explicit Walk(const std::string& folder) : folder_(folder) {}

  bool Run(std::vector<FolderPage>& pages);
  const WalkFailure& failure() const { return failure_; }

 private:
  bool Fail(const std::string& inside, int error);
  bool Enter(const std::string& subfolder);
  bool ReadEntries(Level& level);
  bool KindOf(const dirent& entry, const std::string& inside, std::optional<bool>& folder);
  bool Descend(const Entry& entry);
  bool Climb();
  std::string Shown(const std::string& inside) const;

  const std::string& folder_;
  Descriptor at_{-1};
  std::vector<Level> levels_;
  WalkFailure failure_;
};

std::string Walk::Shown(const std::string& inside) const {
  return inside.empty() ? folder_ : (std::filesystem::path(folder_) / inside).string();
}

bool Walk::Fail(const std::string& inside, int error) {
  failure_ = WalkFailure{Shown(inside), std::strerror(error)};
  return false;
}

// The kind of the entry: a folder, a page (false) or neither (nothing). A
// file system that does not tell it in the listing is asked, without
// following a link.
bool Walk::KindOf(const dirent& entry, const std::string& inside, std::optional<bool>& folder) {
  unsigned char type = entry.d_type;
  if (type == DT_UNKNOWN) {
    struct stat status {};
    if (::fstatat(at_.fd(), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return Fail(inside, errno);
    }
    type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_LNK;
  }
  if (type == DT_DIR) folder = true;
  if (type == DT_REG && IsPageName(entry.d_name)) folder = false;
  return true;
}

// The subfolders and pages of the folder the walk stands in, sorted.
bool Walk::ReadEntries(Level& level) {
  const int copy = ::fcntl(at_.fd(), F_DUPFD_CLOEXEC, 0);
  DIR* const listing = copy < 0 ? nullptr : ::fdopendir(copy);
  if (listing == nullptr) {
    const int error = errno;
    if (copy >= 0) ::close(copy);
    return Fail(level.subfolder, error);
  }
  bool told = true;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) {
      if (errno != 0) told = Fail(level.subfolder, errno);
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::optional<bool> folder;
    told = KindOf(*entry, Inside(level.subfolder, name), folder);
    if (!told) break;
    if (folder) level.entries.push_back({name, *folder});
  }
  ::closedir(listing);
  if (!told) return false;
  std::sort(level.entries.begin(), level.entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return true;
}

// Takes the folder the walk stands in as the next level. A folder that can
// be listed but not searched is a failure too: no name in it, pages
// included, could be opened. Looking up "." needs that right, as every name
// in it does.
bool Walk::Enter(const std::string& subfolder) {
  struct stat status {};
  if (::fstatat(at_.fd(), ".", &status, 0) != 0) return Fail(subfolder, errno);
  Level level{IdentityOfStatus(status), subfolder, {}, 0};
  if (!ReadEntries(level)) return false;
  levels_.push_back(std::move(level));
  return true;
}

// Into the subfolder, not following a link: one that has become a link
// since it was listed is a failure.
bool Walk::Descend(const Entry& entry) {
  const std::string inside = Inside(levels_.back().subfolder, entry.name);
  const int fd =
      ::openat(at_.fd(), entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Fail(inside, errno);
  at_.Reset(fd);
  return Enter(inside);
}

// Back up to the folder of the level on top, which must still be the
// folder above: a folder moved during the walk ends it.
bool Walk::Climb() {
  const Level& above = levels_.back();
  const int fd = ::openat(at_.fd(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(above.subfolder, errno);
  at_.Reset(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return Fail(above.subfolder, errno);
  if (IdentityOfStatus(status) != above.identity) {
    failure_ = WalkFailure{Shown(above.subfolder), "Moved while it was walked"};
    return false;
  }
  return true;
}

// Depth first, one folder open at a time: the levels above are kept as
// identities, and returned to by "..", so that no limit on open
// descriptors bounds the depth.
bool Walk::Run(std::vector<FolderPage>& pages) {
  // The folder as given may itself be a link.
  at_.Reset(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (at_.fd() < 0) return Fail("", errno);
  if (!Enter("")) return false;
  const FileIdentity top = levels_.front().identity;
  while (!levels_.empty()) {
    Level& level = levels_.back();
    if (level.next == level.entries.size()) {
      levels_.pop_back();
      if (!levels_.empty() && !Climb()) return false;
      continue;
    }
    const Entry& entry = level.entries[level.next++];
    if (entry.folder) {
      if (!Descend(entry)) return false;
      continue;
    }
    const std::string inside = Inside(level.subfolder, entry.name);
    pages.push_back({WalkedPage{Shown(inside), folder_, top, inside}, level.subfolder});
  }
  return true;
}

}  // namespace

std::vector<FolderPage> WalkFolder(const std::string& folder, std::optional<WalkFailure>& failure) {
  std::vector<FolderPage> pages;
  failure.reset();
  Walk walk(folder);
  if (!walk.Run(pages)) {
    failure = walk.failure();
    pages.clear();
  }
  return pages;
}

}  // namespace nimbrell
