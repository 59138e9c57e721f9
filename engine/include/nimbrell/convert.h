#pragma once

// Converting a page: a file, a walked page or a page a front end reads. The
// run's options, view and page reader have headers of their own; the names
// of inputs and outputs are in names.h, the front ends' helpers in
// front_end.h.

#include <string>

#include "nimbrell/page_reader.h"
#include "nimbrell/run_options.h"
#include "nimbrell/run_view.h"

namespace nimbrell {

enum class RunOutcome {
  Finished,   // every table written
  Cancelled,  // the user declined to create the output directory
  Failed,     // a failure was reported through RunView::Report
  Stopped,    // the view asked to stop at a yield
};

// Converts the HTML file inputFile: every table goes to a text file of its
// own (or, by RunOptions::gridFormat, into the page's one document) in the
// directory outputDir (created after a confirmation when missing),
// named after the input file and the table's number, and gets an entry in
// the view's results list. The inputFile "-" is standard input, read to its
// end, with the base name "stdin".
RunOutcome ConvertDocument(const std::string& inputFile, const std::string& outputDir,
                           RunView& view, const RunOptions& options);

// A page found by walking a folder, as the walk found it: the page's name
// (the folder as given, then the path inside it), the folder as given and
// its identity when walked, and the page's path inside it ("b/page.html").
struct WalkedPage {
  std::string path;
  std::string folder;
  FileIdentity folderIdentity;
  std::string inside;

  friend bool operator==(const WalkedPage&, const WalkedPage&) = default;
};

// Converts a walked page as ConvertDocument converts the file page.path,
// except in how it is opened: the folder by its name, which must still be
// the folder walked ("Folder changed since it was walked: FOLDER"), then
// each name inside it without following a symbolic link, so that a page
// or folder turned into a link since the walk fails the run ("Is a symbolic
// link: NAME") instead of reading what the link leads to. The path may be
// longer than the system takes in one name.
RunOutcome ConvertWalkedPage(const WalkedPage& page, const std::string& outputDir, RunView& view,
                             const RunOptions& options);

// Converts the page the reader reads as ConvertDocument converts a file:
// its tables go into outputDir, named after the reader's base name.
RunOutcome ConvertPage(PageReader& page, const std::string& outputDir, RunView& view,
                       const RunOptions& options);

}  // namespace nimbrell
