#pragma once

// Tables written as a run writes them, through a TableWriter into files of a
// fresh folder, for checking what a table source hands the writer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/table_text_files.h"
#include "recording_view.h"
#include "table/table_writer.h"

namespace nimbrell::test_support {

// A text file per table in dir (ending in "/"), named from baseName and
// extension, as the run writes them.
inline std::unique_ptr<TableOutput> TextFilesIn(std::string dir, std::string baseName,
                                                std::string_view extension) {
  return std::make_unique<TableTextFiles>(OutputPlace{.outDir = std::move(dir),
                                                      .baseName = std::move(baseName),
                                                      .page = {},
                                                      .inputs = {},
                                                      .claims = {}},
                                          extension);
}

// A view that keeps every entry it is shown, not only the latest.
class EntryHistoryView : public RecordingView {
 public:
  using RecordingView::RecordingView;
  void SetResult(std::size_t index, const TableEntry& entry) override {
    RecordingView::SetResult(index, entry);
    shown.push_back(entries.at(index));
  }
  std::vector<std::string> shown;  // every refresh's entry, in order
};

// One table as its file and the results list show it.
struct WrittenTable {
  std::vector<std::string> lines;  // of the file, without their CR LF
  std::string fileName;
  std::string entry;               // the entry once the table is done
  std::vector<std::string> shown;  // every refresh of the entry, in order
  long rowsHandedOver = 0;         // the rows the writer was told of
};

// The lines of a file whose every line ends in CR LF; bytes after the last
// CR LF make a last line.
inline std::vector<std::string> LinesOf(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(file.substr(at, end - at));
  }
  if (at < file.size()) lines.push_back(file.substr(at));
  return lines;
}

// Writes tables one after another, as one run does, each into its ".txt"
// file in a folder of its own.
class TableFiles {
 public:
  explicit TableFiles(SeparatorMode mode = SeparatorMode::Tab)
      : view_(mode), writer_(view_, TextFilesIn(dir_.str() + "/", "t", ".txt")) {}

  // Writes the next table: write is called between the writer's BeginTable
  // and EndTable.
  WrittenTable Write(const std::function<void(TableWriter& writer)>& write) {
    view_.shown.clear();
    const long yieldsBefore = view_.yields;
    writer_.BeginTable();
    write(writer_);
    writer_.EndTable();
    WrittenTable table;
    table.fileName = view_.fileNames.back();
    table.lines = LinesOf(ReadFile(dir_.path() / table.fileName));
    table.entry = view_.entries.back();
    table.shown = view_.shown;
    table.rowsHandedOver = view_.yields - yieldsBefore;
    return table;
  }

 private:
  TempDir dir_;
  EntryHistoryView view_;
  TableWriter writer_;
};

}  // namespace nimbrell::test_support
