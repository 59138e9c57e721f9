#include "run/table_writer.h"

#include "run/results_entry.h"
#include "run/run_stopped.h"

namespace nimbrell {

TableWriter::TableWriter(RunView& view, std::string outDir, std::string baseName,
                         std::string_view extension, InputFiles inputs, RunClaims claims,
                         const TableSelection& selection)
    : view_(view),
      outDir_(std::move(outDir)),
      baseName_(std::move(baseName)),
      extension_(extension),
      inputs_(std::move(inputs)),
      claims_(std::move(claims)),
      judge_(selection) {}

void TableWriter::BeginTable() {
  fileName_ = TableFileName(baseName_, tableNo_, extension_);
  lastRow_ = FinishedRow{};
  if (!judge_.NumberChosen(tableNo_)) {
    course_ = Course::LeftOut;
    return;
  }
  course_ = judge_.JudgesAtEnd() ? Course::AtEnd : Course::Live;
  const std::string path = outDir_ + fileName_;
  ClaimTableFile(claims_, fileName_, path);
  if (course_ == Course::AtEnd) {
    output_.Open(path, inputs_, OutputFile::Existing::KeepUntilClose);
    judge_.BeginTable();
  } else {
    output_.Open(path, inputs_);
    view_.AddResult(FirstTableEntry(fileName_), fileName_);
    ++entries_;
  }
  rowsSinceRefresh_ = 0;
  captionLines_ = -1;
  columnsByRow_.clear();
}

void TableWriter::WriteLine(std::string_view line) {
  if (course_ == Course::Live) {
    output_.WriteLine(line);
  } else if (course_ == Course::AtEnd) {
    judge_.Take(line);
    output_.WriteLine(line);
  }
}

void TableWriter::MatchAlso(std::string_view text) {
  if (course_ == Course::AtEnd) judge_.Take(text);
}

void TableWriter::RowFinished(const FinishedRow& row) {
  lastRow_ = row;
  if (course_ != Course::Live) {
    if (!view_.Yield()) throw RunStopped{};
    return;
  }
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
  if (course_ == Course::Live) {
    RefreshEntry(row.row, row.columns, row.caption);
  } else {
    lastRow_ = row;
  }
}

void TableWriter::EndTable() {
  if (course_ == Course::AtEnd) {
    EndJudgedTable();
  } else if (course_ == Course::Live) {
    if (rowsSinceRefresh_ > 0) RefreshEntry(lastRow_.row, lastRow_.columns, lastRow_.caption);
    output_.Close();
  }
  ++tableNo_;
}

// Keeps the table, closing its file and showing its entry, or discards it.
void TableWriter::EndJudgedTable() {
  course_ = Course::LeftOut;  // until it is shown
  if (!judge_.Kept(lastRow_.row, lastRow_.columns)) {
    output_.Discard();
    return;
  }
  output_.Close();
  FormatTableEntry(entry_, lastRow_.row, lastRow_.columns, fileName_, lastRow_.caption);
  view_.AddResult(entry_, fileName_);
  ++entries_;
  course_ = Course::Live;
}

void TableWriter::EndCutTable(std::int64_t maxCells) {
  EndTable();
  if (course_ != Course::Live) return;  // left out
  view_.NoteCutTable({.fileName = fileName_,
                      .rows = lastRow_.row,
                      .columns = lastRow_.columns,
                      .maxCells = maxCells});
}

void TableWriter::Abandon() {
  // A table not yet judged leaves no file: Abandon discards a held one.
  output_.Abandon();
}

std::size_t TableWriter::RefreshInterval(std::string_view caption) const {
  return 1 + (caption.size() + fileName_.size()) / 256;
}

void TableWriter::RefreshEntry(std::int64_t rows, std::int64_t columns, std::string_view caption) {
  // After the first refresh of a table only the counts change, as a rule.
  if (!UpdateEntryCounts(entry_, rows, columns, fileName_, caption)) {
    FormatTableEntry(entry_, rows, columns, fileName_, caption);
  }
  view_.SetResult(entries_ - 1, entry_);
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
  if (course_ != Course::Live || !output_.failed() || captionLines_ < 0) return;
  const auto rows = static_cast<std::int64_t>(output_.lines_on_disk()) - captionLines_;
  if (rows <= 0) {
    entry_ = FirstTableEntry(fileName_);
    view_.SetResult(entries_ - 1, entry_);
    return;
  }
  for (const auto& [row, columns] : columnsByRow_) {
    if (row == rows) RefreshEntry(rows, columns, lastRow_.caption);
  }
}

}  // namespace nimbrell
