#include "home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <QFile>

namespace nimbrell {

namespace {

QString HomeOfUser(const QString& name) {
  const passwd* entry =
      name.isEmpty() ? ::getpwuid(::getuid()) : ::getpwnam(QFile::encodeName(name).constData());
  if (!entry || !entry->pw_dir) return {};
  return QFile::decodeName(entry->pw_dir);
}

}  // namespace

QString HomeDirectory() {
  const QString home = qEnvironmentVariable("HOME");
  return home.isEmpty() ? HomeOfUser(QString()) : home;
}

QString ExpandHome(const QString& path) {
  if (!path.startsWith(QLatin1Char('~'))) return path;
  qsizetype slash = path.indexOf(QLatin1Char('/'));
  if (slash < 0) slash = path.size();
  const QString user = path.mid(1, slash - 1);
  const QString home = user.isEmpty() ? HomeDirectory() : HomeOfUser(user);
  if (home.isEmpty()) return path;
  return home + path.mid(slash);
}

}  // namespace nimbrell
