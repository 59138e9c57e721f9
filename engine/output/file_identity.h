#pragma once

#include <optional>
#include <set>

#include "nimbrell/convert.h"

namespace nimbrell {

// The files a run reads, which none of its output files may be: an output
// file that is one of them is the run's failure, and it stays untouched.
struct InputFiles {
  std::optional<FileIdentity> run;  // the page the run converts
  // Every input of the command the run belongs to, or null; it must outlive
  // the run.
  const std::set<FileIdentity>* command = nullptr;
};

}  // namespace nimbrell
