#pragma once

// Where the tables of a run go: a file per table, or one document for the
// whole page. The writer (table_writer.h) keeps the entries, the selection
// and the recovery; an output only puts the tables on disk.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "table/table_row.h"

namespace nimbrell {

// One table at a time, between BeginTable and EndTable or DiscardTable;
// Finish once every table is done. Every call but the last two may throw
// RunFailure (a failed write, a refused file).
class TableOutput {
 public:
  virtual ~TableOutput() = default;

  // Begins the table of that number. A held table may yet be discarded
  // (DiscardTable): until it is ended nothing of it may show, and a file of
  // its own from before stays as it was.
  virtual void BeginTable(std::int64_t tableNo, const TableShape& shape, bool held) = 0;
  // The file that holds the table in hand, as a results entry keeps it
  // beside itself (a double click opens it).
  virtual const std::string& file_name() const = 0;
  // How the table's entry names where it is, beyond its file (TableEntry):
  // whether the file is the page's one document, which numbers its tables,
  // and the table's worksheet, known once the table is ended when it was
  // held.
  virtual bool numbers_tables() const { return false; }
  virtual std::optional<std::string_view> sheet_name() const { return std::nullopt; }

  // A row of the table (a file per table: also the classic reading's
  // caption line), written by its line or by its fields as the output
  // needs. False, writing nothing, when the output holds no more rows of
  // the table: the table is cut there.
  virtual bool WriteRow(const TableRow& row) = 0;

  virtual void EndTable() = 0;
  virtual void DiscardTable() = 0;

  // The run is done: what is written is put in place.
  virtual void Finish() = 0;
  // The run stopped or failed: closes without reporting.
  virtual void Abandon() = 0;

  // The lines of the table in hand that reached its file, when the output
  // counts them (a file per table: one line per row, after the caption
  // line), so that the entry can show the rows a failed write left.
  virtual std::optional<std::uint64_t> lines_on_disk() const = 0;
  // Whether a write of the table in hand failed.
  virtual bool failed() const = 0;
  // The fields of a row the output holds, when it holds no more: the rest
  // of a wider row is left out.
  virtual std::optional<std::int64_t> max_columns() const { return std::nullopt; }
};

}  // namespace nimbrell
