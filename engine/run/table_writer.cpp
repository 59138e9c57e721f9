#include "run/table_writer.h"

#include "run/results_entry.h"
#include "run/run_stopped.h"

namespace nimbrell {

TableWriter::TableWriter(RunView& view, std::string outDir, std::string baseName,
                         std::string_view extension, InputFiles inputs, RunClaims claims)
    : view_(view),
      outDir_(std::move(outDir)),
      baseName_(std::move(baseName)),
      extension_(extension),
      inputs_(std::move(inputs)),
      claims_(std::move(claims)) {}

void TableWriter::BeginTable() {
  fileName_ = TableFileName(baseName_, tableNo_, extension_);
  const std::string path = outDir_ + fileName_;
  ClaimTableFile(claims_, fileName_, path);
  output_.Open(path, inputs_);
  view_.AddResult(FirstTableEntry(fileName_), fileName_);
  lastRow_ = FinishedRow{};
  rowsSinceRefresh_ = 0;
  captionLines_ = -1;
  columnsByRow_.clear();
}

void TableWriter::WriteLine(std::string_view line) { output_.WriteLine(line); }

void TableWriter::RowFinished(const FinishedRow& row) {
  lastRow_ = row;
  captionLines_ = row.captionLine ? 1 : 0;
  NoteColumns(row.row, row.columns);
  if (++rowsSinceRefresh_ >= RefreshInterval(row.caption)) {
    RefreshEntry(row.row, row.columns, row.caption);
  }
  if (!view_.Yield()) {
    if (rowsSinceRefresh_ > 0) RefreshEntry(row.row, row.columns, row.caption);
    throw RunStopped{};
  }
}

void TableWriter::ShowEntry(const FinishedRow& row) {
  RefreshEntry(row.row, row.columns, row.caption);
}

void TableWriter::EndTable() {
  if (rowsSinceRefresh_ > 0) RefreshEntry(lastRow_.row, lastRow_.columns, lastRow_.caption);
  output_.Close();
  ++tableNo_;
}

void TableWriter::EndCutTable(std::int64_t maxCells) {
  EndTable();
  view_.NoteCutTable({.fileName = fileName_,
                      .rows = lastRow_.row,
                      .columns = lastRow_.columns,
                      .maxCells = maxCells});
}

void TableWriter::Abandon() { output_.Abandon(); }

std::size_t TableWriter::RefreshInterval(std::string_view caption) const {
  return 1 + (caption.size() + fileName_.size()) / 256;
}

void TableWriter::RefreshEntry(std::int64_t rows, std::int64_t columns, std::string_view caption) {
  // After the first refresh of a table only the counts change, as a rule.
  if (!UpdateEntryCounts(entry_, rows, columns, fileName_, caption)) {
    FormatTableEntry(entry_, rows, columns, fileName_, caption);
  }
  view_.SetResult(static_cast<std::size_t>(tableNo_ - 1), entry_);
  // What the view handed back is not kept when it is huge (a long caption):
  // such entries are refreshed seldom (RefreshInterval) and made afresh.
  if (entry_.capacity() > kKeptEntryCapacity) std::string().swap(entry_);
  rowsSinceRefresh_ = 0;
}

void TableWriter::NoteColumns(std::int64_t row, std::int64_t columns) {
  columnsByRow_.emplace_back(row, columns);
  const auto rowsOnDisk = static_cast<std::int64_t>(output_.lines_on_disk()) - captionLines_;
  while (columnsByRow_.size() >= 2 && columnsByRow_[1].first <= rowsOnDisk) {
    columnsByRow_.pop_front();
  }
}

void TableWriter::ShowRowsOnDisk() {
  if (!output_.failed() || captionLines_ < 0) return;
  const auto rows = static_cast<std::int64_t>(output_.lines_on_disk()) - captionLines_;
  if (rows <= 0) {
    entry_ = FirstTableEntry(fileName_);
    view_.SetResult(static_cast<std::size_t>(tableNo_ - 1), entry_);
    return;
  }
  for (const auto& [row, columns] : columnsByRow_) {
    if (row == rows) RefreshEntry(rows, columns, lastRow_.caption);
  }
}

}  // namespace nimbrell
