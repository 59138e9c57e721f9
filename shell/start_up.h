#pragma once

#include <QString>

#include "conversion_run.h"
#include "separator_mode.h"

namespace nimbrell {

struct Settings;

// The program's command line: its arguments joined by single blanks and
// otherwise taken as they are, so that a path given in pieces by a shell
// that split it at its blanks is whole again.
QString CommandLineText(int argc, const char* const* argv);

enum class CommandLineKind {
  Empty,       // start the window
  File,        // an existing regular file: convert it unattended
  NoSuchFile,  // anything else: ask whether to start the window
};
CommandLineKind KindOfCommandLine(const QString& commandLine);

// Where an unattended run writes: the file's own directory, as an absolute
// path (a relative one is taken from the current directory).
QString DirectoryOfFile(const QString& path);

// The question shown when the command line names no file. The prompt ends
// its lines with CR LF.
QString MissingFileTitle();
QString MissingFilePrompt(const QString& commandLine);

// The program's exit status after an unattended run: 0 when every table was
// written, 1 when the run reported a failure or wrote nothing.
int UnattendedExitStatus(RunOutcome outcome);

// The separator style the window would show for these settings: the last of
// the four keys that is on, and commas when none is.
SeparatorMode SavedSeparatorMode(const Settings& settings);

// The help page: beside the program (the build tree), in the data directory
// of the installation the program belongs to (<prefix>/share/nimbrell
// beside <prefix>/bin), or in the desktop's data directories. When none has
// it, the path beside the program.
QString FindHelpPage(const QString& programDir);

}  // namespace nimbrell
