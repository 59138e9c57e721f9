#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/output_place.h"
#include "table/table_output.h"
#include "output/output_file.h"
#include "nimbrell/names.h"

namespace nimbrell {

// A text file per table, named by TableFileName ("page01.csv"): each row
// as its line (the classic reading's, or a grid row's ".csv" or ".tsv"
// line). A file may begin with the UTF-8 byte order mark; it counts in no
// line. A held table is written beside a file of its name from before
// (OutputFile::Existing::KeepUntilClose).
class TableTextFiles final : public TableOutput {
 public:
  TableTextFiles(OutputPlace place, std::string_view extension, bool byteOrderMark = false)
      : place_(std::move(place)), extension_(extension), byteOrderMark_(byteOrderMark) {}

  void BeginTable(std::int64_t tableNo, const TableShape& shape, bool held) override;
  const std::string& file_name() const override { return fileName_; }
  bool WriteRow(const TableRow& row) override {
    file_.WriteLine(row.line());
    return true;
  }
  void EndTable() override { file_.Close(); }
  void DiscardTable() override { file_.Discard(); }
  void Finish() override {}
  void Abandon() override { file_.Abandon(); }
  std::optional<std::uint64_t> lines_on_disk() const override { return file_.lines_on_disk(); }
  bool failed() const override { return file_.failed(); }

 private:
  const OutputPlace place_;
  const std::string extension_;
  const bool byteOrderMark_;
  std::string fileName_;
  OutputFile file_;
};

}  // namespace nimbrell
