#pragma once

#include <string>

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

// Converts the HTML file inputFile: every table goes to a text file of its
// own in the directory outputDir (created after a confirmation when missing),
// named after the input file and the table's number, and gets an entry in
// the view's results list. The inputFile "-" is standard input, read to its
// end, with the base name "stdin".
RunOutcome ConvertDocument(const std::string& inputFile, const std::string& outputDir,
                           RunView& view, TableReading reading = TableReading::Classic);

}  // namespace nimbrell
