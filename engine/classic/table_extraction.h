#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic/last_taken.h"
#include "classic/table_tag_scan.h"
#include "nimbrell/convert.h"
#include "run/table_writer.h"

namespace nimbrell {

// What extraction needs from the run it works for.
class ExtractionHost {
 public:
  virtual ~ExtractionHost() = default;
  // Asked each time a caption or a cell is quoted.
  virtual SeparatorMode CurrentSeparatorMode() = 0;
  // Writes one line of the table's output file (the line end is added).
  virtual void WriteLine(std::string_view line) = 0;
  // After the line of every row: the run refreshes the table's entry and
  // yields (TableWriter::RowFinished).
  virtual void RowFinished(const FinishedRow& row) = 0;
};

// The values of the table in hand that its results entry shows.
struct TableValues {
  std::string tableCaption;
  std::int64_t maxCols = 0;    // the largest slot number completed in any row
  std::int64_t rowsShown = 0;  // the row count last handed to the entry
};

// Writes the lines of one table: an optional caption line, then one line per
// row with the row's cells joined by the separator, quoted as the mode asks,
// TABs standing in for the places of row spans and the extra columns of
// column spans; every line cleaned. Rows, cells, the caption and the spans
// are found by caseless searches for fixed tag texts, not by parsing.
class TableExtraction {
 public:
  TableExtraction(char separator, ExtractionHost& host) : separator_(separator), host_(host) {}

  void ExtractTable(std::string_view tableText);

  const TableValues& values() const { return values_; }
  // The last row and cell taken, once a table is done or has failed.
  LastTaken last_taken() const { return lastTaken_.Get(values_.tableCaption); }

 private:
  struct Row;
  class Searches;
  void WriteCaption(std::string_view table);
  std::optional<Row> FindRow(std::string_view table, Searches& search, std::size_t rowPos,
                             bool firstRow) const;
  void WriteRow(std::string_view table, Row& row, Searches& search, std::int64_t rowNo);
  bool TakeCell(std::string_view table, Row& row, Searches& search, std::int64_t colNo,
                bool firstRow);
  void ApplySpans(std::string_view attrs, std::int64_t colNo);
  bool Quoted(std::string_view text);
  void MakeLineRoom(std::size_t more);

  const char separator_;
  ExtractionHost& host_;
  TableValues values_;
  bool captionLine_ = false;  // a caption line was written for the table in hand
  LastTakenTracker lastTaken_;
  TableTagScan tagScan_;                   // its memory serves table after table
  std::vector<std::uint8_t> rowSpanLeft_;  // by slot number; missing slots are 0
  std::string lineText_;
};

}  // namespace nimbrell
