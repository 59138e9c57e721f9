#pragma once

#include <memory>

#include "nimbrell/convert.h"
#include "output/output_place.h"
#include "table/table_output.h"

namespace nimbrell {

// The output a run writes its tables through: a text file per table for
// the classic reading (".txt") and the grid's Delimited format (".csv" or
// ".tsv" by the style the run begins with, with a byte order mark when the
// options ask), else the grid format's page document.
std::unique_ptr<TableOutput> ChooseTableOutput(const RunOptions& options, SeparatorMode startMode,
                                               OutputPlace place);

}  // namespace nimbrell
