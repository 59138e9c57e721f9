#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nimbrell/json_lines.h"
#include "output/output_place.h"
#include "table/table_output.h"

namespace nimbrell {

// The tables of a run as JSON lines (GridFormat::JsonLines): each table is
// made as one object's members in memory, its cells as --json writes them
// (a string, or with links an object with the text and links), and handed
// to the input's lines when it ends; a discarded table is dropped. Which
// page the run was and the writing out are the lines' business.
class JsonLinesOutput final : public TableOutput {
 public:
  JsonLinesOutput(OutputPlace place, JsonLines& lines);

  void BeginTable(std::int64_t tableNo, const TableShape& shape, bool held) override;
  const std::string& file_name() const override { return lines_.name(); }
  bool numbers_tables() const override { return true; }
  bool WriteRow(const TableRow& row) override;
  void EndTable() override;
  void DiscardTable() override { text_.clear(); }
  void Finish() override {}
  void Abandon() override {}
  std::optional<std::uint64_t> lines_on_disk() const override { return std::nullopt; }
  bool failed() const override { return false; }

 private:
  JsonLines& lines_;
  std::string text_;  // the table in hand
  bool firstRow_ = true;
};

}  // namespace nimbrell
