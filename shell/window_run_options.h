#pragma once

#include "nimbrell/convert.h"
#include "output_kind.h"
#include "settings_store.h"

namespace nimbrell {

// A run's options as the window's Options menu sets them: the output kind
// chooses the reading and, for the grid reading, the format it writes;
// Skip layout tables leaves out the tables of one row or one column (and
// those with none), which pages use for layout and navigation rather than
// data.
inline RunOptions WindowRunOptions(OutputKind kind, bool skipLayoutTables) {
  RunOptions options;
  options.reading = kind == OutputKind::ClassicText ? TableReading::Classic : TableReading::Grid;
  options.gridFormat = kind == OutputKind::Workbook ? GridFormat::Workbook : GridFormat::Delimited;
  if (skipLayoutTables) {
    options.selection.minRows = 2;
    options.selection.minColumns = 2;
  }
  return options;
}

inline RunOptions WindowRunOptions(const Settings& values) {
  return WindowRunOptions(OutputKindOf(values), values.skipLayoutTables);
}

}  // namespace nimbrell
