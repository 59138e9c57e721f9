#pragma once

#include <set>
#include <string>

#include "file_identity.h"
#include "run_view.h"

namespace nimbrell {

enum class RunOutcome {
  Finished,   // every table written
  Cancelled,  // the user declined to create the output directory
  Failed,     // a failure was reported through RunView::Report
  Stopped,    // the view asked to stop at a yield
};

// How the tables are read from the page (the TableSource of the run).
enum class TableReading {
  Classic,  // by searching for tag texts; one ".txt" file per table
  Grid,     // parsed as a browser parses it; one ".csv" or ".tsv" grid per table
};

// How a run reads and what it must leave alone.
struct RunOptions {
  TableReading reading = TableReading::Classic;
  // The inputs of the command the run belongs to (every page a converter
  // was given, say): an output file that is one of them ends the run with
  // the failure "Is an input of this command: FILE", before anything is
  // written to it. An output file that is the run's own input is refused
  // all the same ("Is the input file: FILE"); it need not be listed. The
  // identities come from IdentityOf (file_identity.h).
  std::set<FileIdentity> commandInputs;
};

// Converts the HTML file inputFile: every table goes to a text file of its
// own in the directory outputDir (created after a confirmation when missing),
// named after the input file and the table's number, and gets an entry in
// the view's results list. The inputFile "-" is standard input, read to its
// end, with the base name "stdin".
RunOutcome ConvertDocument(const std::string& inputFile, const std::string& outputDir,
                           RunView& view, const RunOptions& options);
RunOutcome ConvertDocument(const std::string& inputFile, const std::string& outputDir,
                           RunView& view, TableReading reading = TableReading::Classic);

}  // namespace nimbrell
