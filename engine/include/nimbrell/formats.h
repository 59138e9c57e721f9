#pragma once

// How a run reads a page and how it writes its tables: the separator style,
// the reading and the grid's output format.



namespace nimbrell {

// How the items of a line are separated and quoted. Tab separates with a TAB;
// the three others with a comma. CommaAllQuote quotes every item,
// CommaAlphaQuote only the items that have letters.
enum class SeparatorMode { Tab, Comma, CommaAllQuote, CommaAlphaQuote };

// How the tables are read from the page (the TableSource of the run).
enum class TableReading {
  Classic,  // by searching for tag texts; one ".txt" file per table
  Grid,     // parsed as a browser parses it; one ".csv" or ".tsv" grid per table
};

// What the grid reading writes.
enum class GridFormat {
  Delimited,  // one ".csv" or ".tsv" file per table, by the separator style
  Workbook,   // one ".xlsx" workbook per page, a worksheet per table
  Json,       // one ".json" document per page, holding every table
  JsonLines,  // one JSON object per table, a line each, into RunOptions::jsonLines
};

}  // namespace nimbrell
