#pragma once

#include <vector>

#include <pybind11/pybind11.h>

#include "nimbrell/page_tables.h"

namespace nimbrell::python {

// The tables as dicts of the fields of the grid reading's JSON document:
// number, caption, rows, columns, head_rows, cut and cells, a list of rows
// of cells, each a str, or a dict of its text and links when it has links.
pybind11::list TablesAsDicts(const std::vector<PageTable>& tables);

// The tables as the same dicts with their cells by columns instead
// ("columns": a list per column of a str per row, as the grid's ".csv" file
// holds it: with its links, "text <url>", when linked), which is what a data
// frame is made of.
pybind11::list TablesAsColumns(const std::vector<PageTable>& tables, bool linked);

}  // namespace nimbrell::python
