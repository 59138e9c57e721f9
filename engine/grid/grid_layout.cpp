#include "grid/grid_layout.h"

#include <algorithm>

#include "text/html_whitespace.h"

namespace nimbrell {
namespace {

const SlotCell kCounted;  // every slot's cell when only counting

std::size_t LinksSize(std::span<const std::string> links) {
  std::size_t size = links.size() * sizeof(std::string);
  for (const std::string& link : links) size += link.size();
  return size;
}

// The value by the rules for non-negative integers, saturated at limit;
// -1 when the text is not one.
std::int64_t ParseNonNegative(std::string_view s, std::int64_t limit) {
  std::size_t at = 0;
  while (at < s.size() && IsHtmlWhitespace(static_cast<unsigned char>(s[at]))) ++at;
  bool negative = false;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';
  if (at == s.size() || s[at] < '0' || s[at] > '9') return -1;
  std::int64_t value = 0;
  for (; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at) {
    value = std::min<std::int64_t>(value * 10 + (s[at] - '0'), limit + 1);
  }
  if (negative && value != 0) return -1;
  return std::min(value, limit);
}

}  // namespace

std::uint32_t ParseColspan(std::string_view value) {
  const std::int64_t n = ParseNonNegative(value, kMaxColspan);
  return n <= 0 ? 1 : static_cast<std::uint32_t>(n);
}

std::uint32_t ParseRowspan(std::string_view value) {
  const std::int64_t n = ParseNonNegative(value, kMaxRowspan);
  return n < 0 ? 1 : static_cast<std::uint32_t>(n);
}

const SlotCell* GridLayout::Slot(const SharedCell& cell) const {
  return cell ? cell.get() : &kCounted;
}

const SlotCell* GridLayout::KeepForRow(std::string_view text, std::span<const std::string> links) {
  if (!keepsText_) return &kCounted;
  if (rowCellsUsed_ == rowCells_.size()) {
    share_.Reserve(rowCells_, rowCells_.size() + 1);
    share_.Take(sizeof(SlotCell));
    rowCells_.push_back(std::make_unique<SlotCell>());
  }
  SlotCell& kept = *rowCells_[rowCellsUsed_++];
  share_.Cover(kept.text, text.size());
  kept.text.assign(text);
  // Most cells have no links: their slots skip the copy.
  if (!links.empty() || !kept.links.empty()) kept.links.assign(links.begin(), links.end());
  return &kept;
}

void GridLayout::Widen(std::int64_t width) {
  width = std::min(width, maxSlots_);
  if (static_cast<std::int64_t>(slots_.size()) >= width) return;
  share_.Reserve(slots_, static_cast<std::size_t>(width));
  slots_.resize(width, nullptr);
}

bool GridLayout::OverflowedSlots() const {
  return clipped_ || (width_ > 0 && rowsBegun_ > maxSlots_ / width_);
}

std::int64_t GridLayout::CopiesLeft(std::int64_t weight) const {
  if (weight == 0) return kMaxColspan;
  return std::max<std::int64_t>(maxSpannedText_ - spannedText_, 0) / weight;
}

void GridLayout::BeginRow() {
  row_ = rowsBegun_++;
  height_ = std::max(height_, row_ + 1);
  column_ = 0;
  rowCellsUsed_ = 0;
  std::fill(slots_.begin(), slots_.end(), nullptr);
  for (std::size_t c = 0; c < below_.size(); ++c) {
    std::vector<Cover>& covers = below_[c];
    if (covers.empty()) continue;
    auto done = std::find_if(covers.begin(), covers.end(),
                             [&](const Cover& cover) { return cover.until > row_; });
    covers.erase(covers.begin(), done);
    if (!covers.empty() && covers.front().from <= row_) {
      slots_[c] = Slot(covers.front().cell);
      spannedText_ += covers.front().weight;
    }
  }
  for (const Growing& cell : growing_) {
    for (std::int64_t c = cell.column; c < cell.column + cell.span; ++c) {
      if (slots_[c] != nullptr) continue;
      slots_[c] = Slot(cell.cell);
      spannedText_ += cell.weight;
    }
  }
}

void GridLayout::AddCell(std::uint32_t colspan, std::uint32_t rowspan, std::string_view text,
                         std::span<const std::string> links) {
  if (textClipped_) return;  // the row ends where its copies ran out of room
  while (column_ < width_ && slots_[column_] != nullptr) ++column_;
  // The columns up to maxSlots_; none when the row is full already.
  const std::int64_t fit = std::min<std::int64_t>(colspan, maxSlots_ - column_);
  if (fit <= 0) {
    clipped_ = true;
    return;
  }
  // Those past the first are copies, as many as have room; the tighter
  // bound is the one the cell met.
  const std::int64_t weight = CopyWeight(text, links);
  const std::int64_t columns = std::min(fit, CopiesLeft(weight) + 1);
  if (columns < fit) {
    textClipped_ = true;
  } else if (columns < colspan) {
    clipped_ = true;
  }
  spannedText_ += (columns - 1) * weight;
  const bool grows = rowspan == 0;
  const std::int64_t rows = grows ? 1 : rowspan;
  width_ = std::max(width_, column_ + columns);
  height_ = std::max(height_, row_ + rows);
  Widen(width_);
  // Only a cell that covers rows below its own is shared with them.
  SharedCell shared;
  if (keepsText_ && (grows || rows > 1)) {
    share_.Take(sizeof(SlotCell) + text.size() + LinksSize(links));
    shared = std::make_shared<const SlotCell>(
        SlotCell{std::string(text), std::vector<std::string>(links.begin(), links.end())});
  }
  const SlotCell* slot = KeepForRow(text, links);
  // Only columns that a cell covers below its row get covers: a row of
  // wide cells costs one pointer per column.
  if (rows > 1 && static_cast<std::int64_t>(below_.size()) < column_ + columns) {
    share_.Reserve(below_, static_cast<std::size_t>(column_ + columns));
    below_.resize(column_ + columns);
  }
  for (std::int64_t c = column_; c < column_ + columns; ++c) {
    if (slots_[c] == nullptr) slots_[c] = slot;
    if (rows > 1) {
      std::vector<Cover>& covers = below_[c];
      const std::int64_t from = std::max(row_ + 1, covers.empty() ? 0 : covers.back().until);
      if (from < row_ + rows) {
        share_.Reserve(covers, covers.size() + 1);
        covers.push_back({from, row_ + rows, shared, weight});
      }
    }
  }
  if (grows) {
    share_.Reserve(growing_, growing_.size() + 1);
    growing_.push_back({shared, column_, columns, weight});
  }
  column_ += columns;
}

}  // namespace nimbrell
