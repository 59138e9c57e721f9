#include "grid/grid_table_source.h"

#include <string>
#include <string_view>
#include <utility>

#include "grid/grid_line.h"
#include "text/text_head.h"

namespace nimbrell {
namespace {

// The failure message shows at most this much of the last row and field.
constexpr std::size_t kKeptText = 64 * 1024;

// The links of the table's cells in the row it gave last.
class CellLinks final : public RowLinks {
 public:
  explicit CellLinks(const GridTable& table) : table_(table) {}
  std::span<const std::string> Of(std::size_t column) const override {
    return table_.Links(static_cast<std::int64_t>(column));
  }

 private:
  const GridTable& table_;
};

}  // namespace

void GridTableSource::BeginInput(std::uintmax_t size) {
  pageBytes_.Expect(static_cast<std::size_t>(size));
}

void GridTableSource::EndInput() {
  // The parsed tree holds all it needs: the bytes go into the page, which
  // gives them back as the parser takes them.
  page_.emplace(std::move(pageBytes_), settings_, transportEncoding_);
  rowShare_.emplace(&page_->memory());
  pageBytes_ = PagePieces();
}

bool GridTableSource::WriteNextTable(TableWriter& writer) {
  GridTable* table = page_->NextTable(cellsLeft_);
  if (table == nullptr) return false;
  // Cut where the page's earlier tables left fewer cells than the bound.
  const bool byPage = table->Cut() && cellsLeft_ < maxCells_;
  writer.BeginTable({.caption = table->Caption(),
                     .rows = table->Rows(),
                     .columns = table->Width(),
                     .headRows = table->HeadRows(),
                     .cut = table->Cut()});
  caption_ = GridField(table->Caption(), mode_);
  // The caption is matched as the entry shows it, quoted as a field of the
  // run's style (without the note of a cut, which is no text of the table).
  writer.MatchAlso(caption_);
  if (table->Cut()) writer.NoteCutAtCells({.maxCells = maxCells_, .byPage = byPage});
  const WrittenRows written = WriteRows(*table, writer);
  cellsLeft_ -= std::min(cellsLeft_, written.rows * table->Width());
  // A table without rows still shows its (empty) caption part.
  if (written.rows == 0)
    writer.ShowEntry({.row = 0, .columns = 0, .captionLine = false, .caption = caption_});
  if (written.outputFull) {
    writer.NoteCutAtRows(written.rows);
    writer.ShowEntry({.row = written.rows, .columns = table->Width(), .caption = caption_});
    writer.EndCutTable(written.rows * table->Width());
  } else if (table->Cut()) {
    writer.EndCutTable(maxCells_, byPage);
  } else {
    writer.EndTable();
  }
  return true;
}

// Writes the table's rows until they end or the output takes no more.
GridTableSource::WrittenRows GridTableSource::WriteRows(GridTable& table, TableWriter& writer) {
  const CellLinks cellLinks(table);
  const RowLinks* links = settings_.keepLinks ? &cellLinks : nullptr;
  std::int64_t row = 0;
  const auto fieldsBytes = static_cast<std::size_t>(table.Width()) * sizeof(std::string_view);
  rowShare_->Hold(fieldsBytes);
  while (table.NextRow(fields_)) {
    rowShare_->Hold(fieldsBytes + GridLineBound(fields_, links));
    line_.clear();
    AppendGridLine(line_, fields_, links, mode_);
    const std::string_view lastField = fields_.empty() ? std::string_view() : fields_.back();
    lastField_.assign(lastField.substr(0, kKeptText + 1));
    if (!writer.WriteRow({.fields = fields_, .links = links, .line = line_})) {
      return {.rows = row, .outputFull = true};
    }
    writer.RowFinished(
        {.row = ++row, .columns = table.Width(), .captionLine = false, .caption = caption_});
  }
  return {.rows = row, .outputFull = false};
}

LastTaken GridTableSource::last_taken() const {
  LastTaken taken;
  AppendTextHead(taken.rowText, line_, kKeptText);
  AppendTextHead(taken.cellText, lastField_, kKeptText);
  return taken;
}

}  // namespace nimbrell
