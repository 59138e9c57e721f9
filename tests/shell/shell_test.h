#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "main_window.h"
#include "settings_store.h"

namespace nimbrell::test {

// Test classes register under an area name; main.cpp runs one area or all.
using AreaRunner = std::function<int(int argc, char** argv)>;
std::map<std::string, AreaRunner>& Areas();

template <typename TestClass>
struct Area {
  explicit Area(const char* name) {
    Areas()[name] = [](int argc, char** argv) {
      TestClass tests;
      return QTest::qExec(&tests, argc, argv);
    };
  }
};

inline QString DataFile(const char* name) {
  return QStringLiteral(NIMBRELL_SHELL_TEST_DATA "/") + QLatin1String(name);
}

// The settings file holding exactly these bytes.
inline void WriteRawStore(const QByteArray& content) {
  const QString path = SettingsFilePath();
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
  // QSettings reads a file again only when its size or time has changed, and
  // two stores of one size can be written within one tick of the file clock.
  static int written = 0;
  QVERIFY(file.flush());
  QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(++written),
                           QFileDevice::FileModificationTime));
}

// The settings store as the program finds it: "[Settings]" and the lines.
inline void WriteStore(const QStringList& lines) {
  WriteRawStore(("[Settings]\n" + lines.join(QLatin1Char('\n')) + "\n").toUtf8());
}

inline void ClearStore() { QFile::remove(SettingsFilePath()); }

// The values of the section's keys in the order the file holds them.
inline QStringList StoredLines() {
  QFile file(SettingsFilePath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines =
      QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  lines.removeAll(QStringLiteral("[Settings]"));
  return lines;
}

// The base of every area's test class: each test starts from an empty
// settings store, so that no window reads what an earlier test left.
class ShellTest : public QObject {
  Q_OBJECT

 protected slots:
  void init() { ClearStore(); }
};

// A ShellTest that also gets a fresh temporary folder for every test.
class ShellTestWithFolder : public ShellTest {
  Q_OBJECT

 protected slots:
  void init() {
    ShellTest::init();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

 protected:
  std::unique_ptr<QTemporaryDir> dir_;
};

// Sets an environment variable (a null value removes it) for as long as it
// lives, and then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const QByteArray& value)
      : name_(name), before_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  ~ScopedVariable() {
    if (wasSet_) {
      qputenv(name_, before_);
    } else {
      qunsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  QByteArray before_;
  bool wasSet_;
};

// Lets the window system deliver what it has queued (geometry changes,
// state changes, the resizes these cause).
inline void Settle() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

template <typename Widget>
Widget* Child(const QObject& window, const char* name) {
  auto* widget = window.findChild<Widget*>(QLatin1String(name));
  if (!widget) qFatal("no %s named %s", Widget::staticMetaObject.className(), name);
  return widget;
}

}  // namespace nimbrell::test
