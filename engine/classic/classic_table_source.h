#pragma once

#include <functional>
#include <optional>

#include "classic/doc_text.h"
#include "classic/doc_text_reader.h"
#include "classic/table_extraction.h"
#include "classic/table_isolation.h"
#include "nimbrell/convert.h"
#include "table/table_source.h"

namespace nimbrell {

// The tables found by searching for tag texts: the input becomes DocText
// (doc_text_reader.h), TableIsolation cuts the tables out of it innermost
// first, and TableExtraction writes the lines of each into a ".txt" file.
class ClassicTableSource final : public TableSource {
 public:
  // separator: TAB or comma, fixed for the run; currentMode is asked each
  // time a caption or a cell is quoted.
  ClassicTableSource(char separator, std::function<SeparatorMode()> currentMode)
      : extraction_(separator, std::move(currentMode)) {}

  bool CountsLines(std::function<void(std::int64_t lines)> onLine) override;
  bool ReadsWideInput() const override { return true; }
  void BeginInput(std::uintmax_t size) override;
  void TakeInput(std::string_view bytes) override;
  void EndInput() override;
  bool WriteNextTable(TableWriter& writer) override;
  LastTaken last_taken() const override { return extraction_.last_taken(); }

 private:
  std::function<void(std::int64_t lines)> onLine_;
  std::optional<DocTextReader> reader_;  // while the input comes
  DocText doc_;
  std::optional<TableIsolation> isolation_;  // once the input is read
  TableExtraction extraction_;
  bool lastTableDone_ = false;
};

}  // namespace nimbrell
