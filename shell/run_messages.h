#pragma once

#include <QString>
#include <string>

#include "nimbrell/convert.h"

namespace nimbrell {

// What the window (and its run without a display) says of a run: the
// failure message, the question whether to create a missing output folder,
// and the message for a run's file that is gone. The first two are the
// texts this program has always shown and are kept exactly so, on purpose:
// "Go error " opens every failure, the lines after the first begin with a
// blank, " Table # =  N" has two blanks before the number, and all four
// lines are there even before the first table (table 0, empty row and
// cell). People know the messages in this form and quote them; do not tidy
// them. Lines break at "\n", where a message box and a terminal break them.

// The message of a run's failure, in the run's own bytes (a page's text
// need not be UTF-8).
std::string FailureMessage(const FailureReport& failure);
// The message's first line, for a place that shows one: "Go error " and
// what failed, up to a line break in it (a file's name may hold one).
std::string FailureHeadline(const FailureReport& failure);

// The failure message for a page that is not there when Start is clicked:
// the run is not started, so no table has been begun.
QString MissingPageMessage(const QString& page);

// What the list says after a run that wrote no table: the page had none,
// or none was chosen (Options > Skip layout tables left out every one).
// page: its file name, or its URL without the password.
QString NoTablesMessage(const QString& page, bool chosen);
// The same when Options > Choose Tables left every table unticked.
QString NoneTickedMessage(const QString& page);

// The message for Choose Tables while Start converts an address given to
// Open URL: the chooser reads a page file.
QString ChooseTablesUrlMessage();

// The message for an address typed into Open URL that is no http or https
// URL: nothing is downloaded.
QString NotUrlMessage(const QString& typed);

// The message for a double-clicked entry whose file is no longer where the
// run wrote it: its full path, and that it no longer exists.
QString MissingOutputFileMessage(const QString& file);

// The title and the text of the question whether to create the missing
// output folder.
std::string CreateDirectoryTitle();
std::string CreateDirectoryPrompt(const MissingOutputDirectory& question);

}  // namespace nimbrell
