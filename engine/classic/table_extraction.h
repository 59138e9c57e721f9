#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic/last_taken_tracker.h"
#include "nimbrell/convert.h"
#include "classic/table_tag_scan.h"
#include "table/table_writer.h"

namespace nimbrell {

// Writes the lines of one table: an optional caption line, then one line per
// row with the row's cells joined by the separator, quoted as the mode asks,
// TABs standing in for the places of row spans and the extra columns of
// column spans; every line cleaned. Rows, cells, the caption and the spans
// are found by caseless searches for fixed tag texts, not by parsing.
//
// The lines go to the writer (table_writer.h), the table's file having been
// begun; after the line of each row the writer is told of the row.
class TableExtraction {
 public:
  // separator: TAB or comma, fixed for the run; currentMode is asked each
  // time a caption or a cell is quoted, so that quoting follows the mode as
  // the user changes it.
  TableExtraction(char separator, std::function<SeparatorMode()> currentMode)
      : separator_(separator), currentMode_(std::move(currentMode)) {}

  void ExtractTable(std::string_view tableText, TableWriter& writer);

  // The last row and cell taken, once a table is done or has failed.
  LastTaken last_taken() const { return lastTaken_.Get(values_.tableCaption); }

 private:
  // The values of the table in hand that its results entry shows.
  struct TableValues {
    std::string tableCaption;
    std::int64_t maxCols = 0;  // the largest slot number completed in any row
  };
  struct Row;
  class Searches;
  void WriteCaption(std::string_view table, TableWriter& writer);
  std::optional<Row> FindRow(std::string_view table, Searches& search, std::size_t rowPos,
                             bool firstRow) const;
  void WriteRow(std::string_view table, Row& row, Searches& search, std::int64_t rowNo,
                TableWriter& writer);
  bool TakeCell(std::string_view table, Row& row, Searches& search, std::int64_t colNo,
                bool firstRow);
  void ApplySpans(std::string_view attrs, std::int64_t colNo);
  bool Quoted(std::string_view text);
  void MakeLineRoom(std::size_t more);

  const char separator_;
  const std::function<SeparatorMode()> currentMode_;
  TableValues values_;
  bool captionLine_ = false;  // a caption line was written for the table in hand
  LastTakenTracker lastTaken_;
  TableTagScan tagScan_;                   // its memory serves table after table
  std::vector<std::uint8_t> rowSpanLeft_;  // by slot number; missing slots are 0
  std::string lineText_;
};

}  // namespace nimbrell
