#include "classic/classic_table_source.h"

#include <utility>

namespace nimbrell {

// The reader finds every line end anyway.
bool ClassicTableSource::CountsLines(std::function<void(std::int64_t lines)> onLine) {
  onLine_ = std::move(onLine);
  return true;
}

void ClassicTableSource::BeginInput(std::uintmax_t size) {
  reader_.emplace(static_cast<std::size_t>(size), onLine_);
}

void ClassicTableSource::TakeInput(std::string_view bytes) { reader_->Feed(bytes); }

void ClassicTableSource::EndInput() {
  doc_ = DocText(reader_->Finish());
  reader_.reset();
  isolation_.emplace(doc_);
}

bool ClassicTableSource::WriteNextTable(TableWriter& writer) {
  if (lastTableDone_) return false;
  const IsolatedTable table = isolation_->IsolateNextTable();
  if (!table.found) return false;
  writer.BeginTable();
  extraction_.ExtractTable(table.tableText, writer);
  writer.EndTable();
  lastTableDone_ = table.isLastTable;
  return true;
}

}  // namespace nimbrell
