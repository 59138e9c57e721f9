#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

namespace nimbrell::test {

struct Finished {
  int status = -1;    // -2: killed by a signal
  QByteArray output;  // standard output, unless it went to a file
  QByteArray errors;  // standard error
};

// This process's environment with a home of the program's own, and a
// window system (off screen) or none at all.
inline QProcessEnvironment ProgramEnvironment(bool display, const QString& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home);
  if (display) {
    environment.insert("QT_QPA_PLATFORM", "offscreen");
  } else {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
      environment.remove(name);
    }
  }
  return environment;
}

// Runs a program to its end. This process handles its events meanwhile, so
// that a service it offers (a notification service on a test bus) answers.
// standardOutput: a file to send standard output to (a terminal), or empty
// to capture it.
inline Finished RunToEnd(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, const QString& workingDirectory,
                         const QString& standardOutput = QString()) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(workingDirectory);
  if (!standardOutput.isEmpty()) process.setStandardOutputFile(standardOutput);
  QSignalSpy ended(&process, &QProcess::finished);
  process.start(program, arguments);
  Finished finished;
  // A guard against a program that waits for someone, not a measure.
  if (!process.waitForStarted() || !ended.wait(60'000)) {
    process.kill();
    process.waitForFinished();
    finished.errors = "(did not end)";
    return finished;
  }
  finished.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  finished.output = process.readAllStandardOutput();
  finished.errors = process.readAllStandardError();
  return finished;
}

}  // namespace nimbrell::test
