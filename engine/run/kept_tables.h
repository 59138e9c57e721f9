#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nimbrell/page_tables.h"
#include "table/table_output.h"

namespace nimbrell {

// The output of a run that reads a page's tables into memory
// (ReadPageTables): each table's head and rows, its cells copied with
// their links, into the caller's tables. A discarded table is taken back
// out; nothing goes to disk.
class KeptTables final : public TableOutput {
 public:
  explicit KeptTables(std::vector<PageTable>& tables) : tables_(tables) {}

  void BeginTable(std::int64_t tableNo, const TableShape& shape, bool held) override;
  const std::string& file_name() const override { return noFile_; }
  bool WriteRow(const TableRow& row) override;
  void EndTable() override {}
  void DiscardTable() override { tables_.pop_back(); }
  void Finish() override {}
  void Abandon() override {}
  std::optional<std::uint64_t> lines_on_disk() const override { return std::nullopt; }
  bool failed() const override { return false; }

 private:
  std::vector<PageTable>& tables_;
  const std::string noFile_;
};

}  // namespace nimbrell
