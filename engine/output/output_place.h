#pragma once

#include <string>

#include "output/file_identity.h"
#include "output/output_claims.h"

namespace nimbrell {

// Where a run's output goes and what it must leave alone.
struct OutputPlace {
  std::string outDir;    // ends in "/"
  std::string baseName;  // what the files' names begin with (InputBaseName)
  std::string page;      // the input as the run was given it: a path or a URL
  InputFiles inputs;     // no output file may be one of them
  RunClaims claims;      // each output file is claimed before it is opened
};

}  // namespace nimbrell
