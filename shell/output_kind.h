#pragma once

#include <QString>

#include "settings_store.h"

namespace nimbrell {

// The three ways the window writes a page's tables, one item each in the
// Options menu's exclusive group:
//   ClassicText    the classic reading, a text file per table
//   GridDelimited  the grid reading, a .csv or .tsv file per table
//   Workbook       the grid reading, one Excel workbook per page
enum class OutputKind { ClassicText, GridDelimited, Workbook };

// The kind the stored keys mean. GridOutput alone decides between the
// classic and the grid kinds, as it always has; GridFormat then picks the
// workbook, so a store written before the format key existed reads the same.
OutputKind OutputKindOf(const Settings& values);

// Puts the kind into the keys that OutputKindOf reads. Both grid kinds set
// GridOutput, so a window that knows no GridFormat still reads the grid.
void StoreOutputKind(OutputKind kind, Settings& values);

// Whether the separator style shapes what the kind writes: a workbook's
// cells need no separator.
bool UsesSeparatorStyle(OutputKind kind);

// What the window's title adds after the program's name: nothing for the
// classic kind, " [grid]" or " [workbook]" for the others.
QString TitleTag(OutputKind kind);

}  // namespace nimbrell
