#include "last_taken.h"

namespace nimbrell {

void LastTakenTracker::BeginTable(std::string_view previousCaption) {
  if (lastCellIsCaption_) {
    kept_.CellText = Kept(previousCaption, false);
    lastCellIsCaption_ = false;
  }
}

void LastTakenTracker::NoteRow(std::string_view row) {
  row_ = row;
  rowNoted_ = true;
}

void LastTakenTracker::NoteCell(std::string_view cell, bool quoted) {
  cell_ = cell;
  cellQuoted_ = quoted;
  cellIsCaption_ = false;
  cellNoted_ = true;
}

void LastTakenTracker::Keep() {
  if (rowNoted_) kept_.RowText = Kept(row_, false);
  if (cellNoted_) {
    lastCellIsCaption_ = cellIsCaption_;
    if (!cellIsCaption_) kept_.CellText = Kept(cell_, cellQuoted_);
  }
  rowNoted_ = cellNoted_ = false;
}

LastTaken LastTakenTracker::Get(std::string_view caption) const {
  return {kept_.RowText, lastCellIsCaption_ ? Kept(caption, false) : kept_.CellText};
}

std::string LastTakenTracker::Kept(std::string_view text, bool quoted) {
  constexpr std::size_t kLimit = 64 * 1024;
  std::string kept;
  if (quoted) kept.push_back('"');
  if (text.size() <= kLimit) {
    kept.append(text);
    if (quoted) kept.push_back('"');
    return kept;
  }
  std::size_t end = kLimit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  kept.append(text.substr(0, end));
  kept.append("...");
  return kept;
}

}  // namespace nimbrell
