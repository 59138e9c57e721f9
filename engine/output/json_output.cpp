#include "output/json_output.h"

#include <utility>

#include "output/json_text.h"
#include "nimbrell/names.h"

namespace nimbrell {

JsonOutput::JsonOutput(OutputPlace place)
    : place_(std::move(place)), fileName_(PageFileName(place_.baseName, GridFormat::Json)) {}

void JsonOutput::OpenDocument() {
  const std::string path = place_.outDir + fileName_;
  ClaimTableFile(place_.claims, fileName_, path);
  file_.Open(path, place_.inputs, OutputFile::Existing::ReplaceAtClose);
  open_ = true;
  text_ = "{\"page\": ";
  AppendJsonString(text_, place_.page);
  text_ += ", \"tables\": [";
  file_.Write(text_);
}

void JsonOutput::BeginTable(std::int64_t tableNo, const TableShape& shape, bool held) {
  (void)held;  // a discarded table is cut back out, held or not
  if (!open_) OpenDocument();
  tableStart_ = file_.size();
  AppendHead(tableNo, shape);
  file_.Write(text_);
  firstRow_ = true;
}

void JsonOutput::AppendHead(std::int64_t tableNo, const TableShape& shape) {
  text_ = tablesEnded_ == 0 ? "\n{" : ",\n{";
  AppendJsonTableHead(text_, tableNo, shape);
}

bool JsonOutput::WriteRow(const TableRow& row) {
  text_ = firstRow_ ? "\n[" : ",\n[";
  firstRow_ = false;
  const std::span<const std::string_view> fields = row.fields();
  for (std::size_t column = 0; column < fields.size(); ++column) {
    if (column > 0) text_ += ", ";
    AppendCell(fields[column], row.LinksOf(column));
  }
  text_ += "]";
  file_.Write(text_);
  return true;
}

void JsonOutput::AppendCell(std::string_view text, std::span<const std::string> links) {
  AppendJsonCell(text_, text, links);
}

void JsonOutput::EndTable() {
  file_.Write(firstRow_ ? "]}" : "\n]}");
  ++tablesEnded_;
}

void JsonOutput::Finish() {
  if (!open_) return;
  open_ = false;
  if (tablesEnded_ == 0) {
    file_.Discard();
    return;
  }
  file_.Write("\n]}\n");
  file_.Close();
}

}  // namespace nimbrell
