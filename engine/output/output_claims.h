#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "nimbrell/convert.h"

namespace nimbrell {

// The table files that the runs of one command write, by folder and name,
// each held by the page whose run claimed it first. Runs on several threads
// claim at the same time.
class OutputClaims {
 public:
  // Claims the file name in the folder for the page: the page that holds it
  // already, or nothing when the claim is the page's now.
  std::optional<std::string> Claim(const FileIdentity& folder, const std::string& name,
                                   const std::string& page);

 private:
  std::mutex mutex_;
  std::map<std::pair<FileIdentity, std::string>, std::string> holders_;
};

// Where one run claims its table files: the command's claims, the output
// folder and the page the run converts.
struct RunClaims {
  OutputClaims* claims = nullptr;  // null: the run claims nothing
  FileIdentity folder;
  std::string page;
};

// Claims the table file name for the run before it is opened (path names it
// in the failure). A file another page of the command holds throws
// RunFailure "Is a table file of PAGE, another page of this command: PATH",
// and the file stays untouched.
void ClaimTableFile(const RunClaims& run, const std::string& name, const std::string& path);

}  // namespace nimbrell
