#pragma once

#include "nimbrell/convert.h"
#include "settings_store.h"

namespace nimbrell {

// A run's options as the window's Options menu sets them: Grid output
// chooses the reading; Skip layout tables leaves out the tables of one row
// or one column (and those with none), which pages use for layout and
// navigation rather than data.
inline RunOptions WindowRunOptions(bool gridOutput, bool skipLayoutTables) {
  RunOptions options;
  options.reading = gridOutput ? TableReading::Grid : TableReading::Classic;
  if (skipLayoutTables) {
    options.selection.minRows = 2;
    options.selection.minColumns = 2;
  }
  return options;
}

inline RunOptions WindowRunOptions(const Settings& values) {
  return WindowRunOptions(values.gridOutput, values.skipLayoutTables);
}

}  // namespace nimbrell
