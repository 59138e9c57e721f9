#pragma once

// The tables of a page read as a browser reads them: the page is decoded
// and parsed by an HTML5 tree builder with scripting off (page_parse.h), and
// every table element becomes a grid of slots by the HTML table model
// (table_model.h), met in a walk over the tree (page_walk.h). What a reader
// of the tables sees: GridParseSettings, GridPage, GridTable.

#include "grid/grid_table.h"
#include "grid/page_parse.h"
#include "grid/page_walk.h"
