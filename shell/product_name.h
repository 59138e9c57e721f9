#pragma once

#include <QString>

namespace nimbrell {

// The product name is a build setting (the CMake project's name). It is the
// window's caption, the default title of message boxes and the application
// name under which the settings are kept.
inline QString ProductName() { return QStringLiteral(NIMBRELL_PRODUCT_NAME); }

// The version numbers come from the CMake project's version,
// major.minor.build.
inline constexpr int kVersionMajor = NIMBRELL_VERSION_MAJOR;
inline constexpr int kVersionMinor = NIMBRELL_VERSION_MINOR;
inline constexpr int kVersionBuild = NIMBRELL_VERSION_BUILD;

inline QString TrademarkText() {
  return ProductName() + QStringLiteral(" is a trademark of the ") + ProductName() +
         QStringLiteral(" team.");
}

inline QString CommentsText() {
  return QStringLiteral("Writes every table of a web page to a text file of its own.");
}

// The About box's line on what the program writes, naming the output kinds
// as the Options menu does.
inline QString OutputKindsText() {
  return QStringLiteral(
      "It writes Classic text, Grid CSV/TSV or an Excel workbook, as the Options menu chooses.");
}

}  // namespace nimbrell
