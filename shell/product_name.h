#pragma once

#include <QString>

namespace nimbrell {

// The product name is a build setting (the CMake project's name). It is the
// window's caption, the default title of message boxes and the application
// name under which the settings are kept.
inline QString ProductName() { return QStringLiteral(NIMBRELL_PRODUCT_NAME); }

}  // namespace nimbrell
