#pragma once

#include <QString>

namespace nimbrell {

// The user's home directory: $HOME, or the password database's entry when
// HOME is unset or empty. Empty when neither names one.
QString HomeDirectory();

// A leading "~" expanded as a shell expands it: "~" and "~/..." from
// HomeDirectory, "~name" and "~name/..." from that user's entry. Any other
// path, and a "~" that names no known home, stays as it is.
QString ExpandHome(const QString& path);

}  // namespace nimbrell
