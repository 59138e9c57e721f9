#include "home_folder.h"

#include <QFile>

#include "nimbrell/convert.h"
#include "nimbrell/front_end.h"

namespace nimbrell {

QString HomeDirectory() { return QFile::decodeName(QByteArray::fromStdString(HomeFolder())); }

QString ExpandHome(const QString& path) {
  // Only a leading "~" changes a path: any other goes back as it came,
  // without a trip through the file system's encoding.
  if (!path.startsWith(QLatin1Char('~'))) return path;
  const std::string expanded = ExpandHome(QFile::encodeName(path).toStdString());
  return QFile::decodeName(QByteArray::fromStdString(expanded));
}

}  // namespace nimbrell
