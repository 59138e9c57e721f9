#include "output_folder.h"

#include <QDir>
#include <QFileInfo>

#include "home_folder.h"
#include "nimbrell/front_end.h"

namespace nimbrell {

QString ResolveOutputFolder(const QString& typed, const QString& pageFile) {
  if (typed.isEmpty()) return typed;
  QString folder = ExpandHome(typed);
  if (QDir::isRelativePath(folder)) folder = QFileInfo(pageFile).absoluteDir().filePath(folder);
  return QDir::cleanPath(folder);
}

QString ResolveUrlOutputFolder(const QString& typed) {
  const QString folder = ExpandHome(typed);
  if (!QDir::isRelativePath(folder)) return QDir::cleanPath(folder);
  return QDir::cleanPath(QDir(HomeDirectory()).filePath(folder));
}

QString FolderChooserStart(const QString& typed, const QString& pageFile) {
  QString folder =
      typed.isEmpty() ? QFileInfo(pageFile).absolutePath() : ResolveOutputFolder(typed, pageFile);
  while (!QFileInfo(folder).isDir() && folder != QLatin1String("/")) {
    folder = QFileInfo(folder).path();
  }
  return folder;
}

}  // namespace nimbrell
