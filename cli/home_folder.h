#pragma once

#include <string>

namespace nimbrell {

// The folder name with a leading "~" or "~user" expanded as a shell expands
// it: "~" and "~/..." from $HOME (the password entry's home when HOME is
// unset), "~user" and "~user/..." from that user's password entry. Any other
// name, or one naming an unknown user, is returned as it is.
std::string ExpandHomeFolder(const std::string& folder);

}  // namespace nimbrell
