/*
 * Remembers the last row and cell taken: Keep() copies the noted views into preallocated strings,
 * but a cell that became the caption is only flagged, and Get() takes its text from the caller's
 * caption.
 */
#include "classic/last_taken_tracker.h"

#include "text/text_head.h"

namespace nimbrell {

LastTakenTracker::LastTakenTracker() {
  kept_.rowText.reserve(kKeptRoom);
  kept_.cellText.reserve(kKeptRoom);
}

// Must run before the caller resets the caption, or a cell kept only as a flag loses its text.
void LastTakenTracker::BeginTable(std::string_view previousCaption) {
  if (lastCellIsCaption_) {
    KeepInto(kept_.cellText, previousCaption, false);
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
  // Reset here, so NoteCellIsCaption() has to follow NoteCell().
  cellIsCaption_ = false;
  cellNoted_ = true;
}

void LastTakenTracker::Keep() noexcept {
  if (rowNoted_) KeepInto(kept_.rowText, row_, false);
  if (cellNoted_) {
    lastCellIsCaption_ = cellIsCaption_;
    if (!cellIsCaption_) KeepInto(kept_.cellText, cell_, cellQuoted_);
  }
  // A second Keep() then copies nothing from views whose text may be gone.
  rowNoted_ = cellNoted_ = false;
}

LastTaken LastTakenTracker::Get(std::string_view caption) const {
  if (!lastCellIsCaption_) return kept_;
  std::string cell;
  cell.reserve(kKeptRoom);
  KeepInto(cell, caption, false);
  return {kept_.rowText, std::move(cell)};
}

// Within the room reserved, so that no append allocates.
void LastTakenTracker::KeepInto(std::string& kept, std::string_view text, bool quoted) noexcept {
  kept.clear();
  if (quoted) kept.push_back('"');
  const bool cut = AppendTextHead(kept, text, kLimit);
  // A cut text ends in "..." without a closing quote: at most 1 + 65536 + 3 bytes, exactly
  // kKeptRoom.
  if (quoted && !cut) kept.push_back('"');
}

}  // namespace nimbrell
