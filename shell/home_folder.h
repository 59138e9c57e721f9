#pragma once

#include <QString>
#include "nimbrell/front_end.h"

namespace nimbrell {

// The engine's HomeFolder and ExpandHome (convert.h) for the window, which
// holds its paths as QStrings.
QString HomeDirectory();
QString ExpandHome(const QString& path);

}  // namespace nimbrell
