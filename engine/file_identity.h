#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace nimbrell {

// Which file a name leads to: its device and inode numbers. Two names of one
// file (hard links, symbolic links, "a/../b") have the same identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file that path leads to, following symbolic links, or
// nothing when there is no such file (or it cannot be looked up).
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The files a run reads, which none of its output files may be: an output
// file that is one of them is the run's failure, and it stays untouched.
struct InputFiles {
  std::optional<FileIdentity> run;  // the page the run converts
  // Every input of the command the run belongs to, or null; it must outlive
  // the run.
  const std::set<FileIdentity>* command = nullptr;
};

}  // namespace nimbrell
