#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/output_place.h"
#include "table/table_output.h"
#include "output/output_file.h"

namespace nimbrell {

// One JSON document per page, "page.json", holding every table written:
//
//   {"page": "pages/page.html", "tables": [
//   {"number": 1, "caption": "Prices", "rows": 2, "columns": 2, "head_rows": 1,
//    "cut": false, "cells": [
//   ["Fruit", "Price"],
//   [{"text": "Apple", "links": ["https://example.com/apple"]}, "1.20"]
//   ]}
//   ]}
//
// (the table's head on one line). A cell is a string, or with links kept
// and the cell having some, an object with its text and links. Rows go out
// as they come, through the file's buffer. The document is written under a
// stand-in name and put in place by Finish, so a run that stops or fails
// leaves no part of one, and a document from before stays as it was; a run
// that writes no table writes no document. A held table that is discarded
// is cut back out of the document.
class JsonOutput final : public TableOutput {
 public:
  explicit JsonOutput(OutputPlace place);

  void BeginTable(std::int64_t tableNo, const TableShape& shape, bool held) override;
  const std::string& file_name() const override { return fileName_; }
  bool numbers_tables() const override { return true; }
  bool WriteRow(const TableRow& row) override;
  void EndTable() override;
  void DiscardTable() override { file_.CutBack(tableStart_); }
  void Finish() override;
  void Abandon() override { file_.Abandon(); }
  std::optional<std::uint64_t> lines_on_disk() const override { return std::nullopt; }
  bool failed() const override { return file_.failed(); }

 private:
  void OpenDocument();
  void AppendHead(std::int64_t tableNo, const TableShape& shape);
  void AppendCell(std::string_view text, std::span<const std::string> links);

  const OutputPlace place_;
  const std::string fileName_;
  OutputFile file_;
  bool open_ = false;
  std::int64_t tablesEnded_ = 0;
  std::uintmax_t tableStart_ = 0;  // where the table in hand begins in the document
  bool firstRow_ = true;           // of the table in hand
  std::string text_;               // the piece being made; its storage is reused
};

}  // namespace nimbrell
