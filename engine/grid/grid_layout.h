#pragma once

// The slots of a table, covered by its cells the way the HTML table model
// covers them, one row at a time. Only the current row is held, plus for each
// column the cells that already cover rows below it: a cell spanning 1000
// columns and 65534 rows costs 1000 records, not 65 million slots.
//
// A layout keeps at most bounds.slots columns, so that a row of thousands
// of wide cells cannot claim memory by the column, and a row's spanned
// cells add at most bounds.spannedText bytes of copies (GridBounds); whoever
// walks the rows asks Overflowed() to stop at the rows that fit both.
// What it holds by the column (slots, the cells that cover rows below) and
// its copies of the cells' texts count against the page's memory budget
// (BudgetShare): a layout that finds no room throws MemoryBudgetFailure.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grid/budget_share.h"
#include "grid/grid_bounds.h"

namespace nimbrell {

inline constexpr std::uint32_t kMaxColspan = 1000;
inline constexpr std::uint32_t kMaxRowspan = 65534;

// A span attribute read by the HTML rules for non-negative integers: leading
// blanks, an optional "+" (or "-" before zeros only), digits, anything after
// them ignored. colspan: a failure or 0 gives 1, more than 1000 gives 1000.
// rowspan: a failure gives 1, more than 65534 gives 65534, 0 stays 0 (the
// cell grows to the end of its row group). A missing attribute is "".
std::uint32_t ParseColspan(std::string_view value);
std::uint32_t ParseRowspan(std::string_view value);

// What a slot shows of the cell covering it.
struct SlotCell {
  std::string text;
  std::vector<std::string> links;
};

class GridLayout {
 public:
  // keepsText: whether slots show their cells' texts; a layout without
  // them only counts the slots, and the copies of the texts it is given.
  // bounds.slots: the columns from there on are left out of every row (0:
  // every cell is). bounds.spannedText: a cell whose copies would pass it
  // keeps the columns whose copies fit, and ends its row. memory: the
  // page's budget, or null for none.
  GridLayout(bool keepsText, GridBounds bounds, ParseMemory* memory = nullptr)
      : keepsText_(keepsText),
        maxSlots_(bounds.slots),
        maxSpannedText_(bounds.spannedText),
        share_(memory) {}

  // Begins the next row: the slots that cells from above cover are filled
  // first, then those of the cells that grow to the end of the group.
  void BeginRow();
  // Places the row's next cell in the first slot not covered yet. The text
  // and the links are copied as long as the layout keeps texts; a layout
  // that counts is given them for a spanned cell at least.
  void AddCell(std::uint32_t colspan, std::uint32_t rowspan, std::string_view text,
               std::span<const std::string> links = {});
  // Whether rows that only spans reach are still to come in this group.
  bool GroupHasMoreRows() const { return rowsBegun_ < height_; }
  // Ends a row group once GroupHasMoreRows() is false.
  void EndGroup() { growing_.clear(); }

  // Keeps at least this many slots in every row (at most maxSlots).
  void Widen(std::int64_t width);

  // Whether the rows begun so far, at the width so far, hold more than
  // bounds.slots slots, or a cell lost columns past them, or their copies
  // pass bounds.spannedText. Once true, the rows before the last one begun
  // are the most that fit.
  bool Overflowed() const { return OverflowedSlots() || OverflowedText(); }
  // Whether it is for the spanned text alone.
  bool OverflowedSpannedTextOnly() const { return OverflowedText() && !OverflowedSlots(); }
  // The bytes the copies of spanned cells add to the rows begun so far.
  std::int64_t spanned_text() const { return spannedText_; }

  bool keeps_text() const { return keepsText_; }
  std::int64_t width() const { return width_; }
  // The current row's slots: the cell covering each, or null.
  const std::vector<const SlotCell*>& slots() const { return slots_; }

 private:
  // A cell that covers rows below its own; shared by its covers.
  using SharedCell = std::shared_ptr<const SlotCell>;
  struct Cover {  // rows [from, until) of a column covered by one cell
    std::int64_t from;
    std::int64_t until;
    SharedCell cell;
    std::int64_t weight;  // of each copy (CopyWeight)
  };
  struct Growing {  // a cell with rowspan 0
    SharedCell cell;
    std::int64_t column;
    std::int64_t span;
    std::int64_t weight;
  };

  bool OverflowedSlots() const;
  bool OverflowedText() const { return textClipped_ || spannedText_ > maxSpannedText_; }
  // How many copies of this weight the spanned text has room for.
  std::int64_t CopiesLeft(std::int64_t weight) const;

  const SlotCell* Slot(const SharedCell& cell) const;
  // Where a cell of this row alone stays until the next row.
  const SlotCell* KeepForRow(std::string_view text, std::span<const std::string> links);

  const bool keepsText_;
  const std::int64_t maxSlots_;
  const std::int64_t maxSpannedText_;
  BudgetShare share_;
  bool clipped_ = false;      // a cell lost columns past maxSlots_
  bool textClipped_ = false;  // a cell lost the columns its copies had no room for
  std::int64_t spannedText_ = 0;
  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  std::int64_t rowsBegun_ = 0;
  std::int64_t row_ = -1;
  std::int64_t column_ = 0;  // where the next cell of the row starts looking
  std::vector<const SlotCell*> slots_;
  // Per column up to the last one covered below its row, in row order.
  std::vector<std::vector<Cover>> below_;
  std::vector<Growing> growing_;
  // This row's cells that cover no other row: reused from row to row, each
  // held by pointer, so that the slots' pointers stay valid as it grows.
  std::vector<std::unique_ptr<SlotCell>> rowCells_;
  std::size_t rowCellsUsed_ = 0;
};

}  // namespace nimbrell
