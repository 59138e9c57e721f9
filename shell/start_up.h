#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "unattended_report.h"

namespace nimbrell {

// The program's command line: its arguments joined by single blanks and
// otherwise taken byte for byte as they are, so that a path given in
// pieces by a shell that split it at its blanks is whole again, and a file
// name that is not valid UTF-8 (a Latin-1 "été.htm") still names its file.
QByteArray CommandLineBytes(int argc, const char* const* argv);

// How the program starts: with the window, or without one (no display to
// show it on). What the command line asks for is the same for both; each
// carries out the steps its own way.
class CommandLineHost {
 public:
  virtual ~CommandLineHost() = default;

  // The command line is empty: whether the window can be shown. A host that
  // cannot show it says why.
  virtual bool CanShowWindow() = 0;

  // The command line names no existing regular file: asks whether to go on
  // with the window (the prompt breaks its lines with "\n"); true for OK.
  virtual bool AskToShowWindow(const QString& title, const QString& prompt) = 0;

  // Converts the file, unattended, into outputDir (both paths as the file
  // system's bytes).
  virtual UnattendedRun ConvertUnattended(const QByteArray& file, const QByteArray& outputDir) = 0;
};

// The command line's part of start-up. No value: show the window. Otherwise
// the exit status the program ends with: after converting the file the
// command line names into the file's own directory (and telling the user,
// TellUnattendedResult), 0 when every table was written and 1 when the run
// reported a failure or wrote nothing; 1 when an empty command line finds
// no window to show; 2 when the user declines to go on without the file.
// Texts shown to the user hold the command line as UTF-8, any other byte
// as U+FFFD.
std::optional<int> FollowCommandLine(const QByteArray& commandLine, CommandLineHost& host);

// The help page: beside the program (the build tree), in the data directory
// of the installation the program belongs to (<prefix>/share/nimbrell
// beside <prefix>/bin), or in the desktop's data directories. When none has
// it, the path beside the program.
QString FindHelpPage(const QString& programDir);

}  // namespace nimbrell
