#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace nimbrell {

// The characters a line of text takes on screen, at most limit: a wide East
// Asian character (or an emoji) takes two, a combining mark none, and each
// line of the text is measured on its own. Bytes that are not UTF-8 take
// one each. Stops reading once limit is reached.
std::uint32_t TextWidth(std::string_view text, std::uint32_t limit);

// The widths of a worksheet's columns, from the longest text in each, so
// that every cell's text shows in full up to kMaxWidth characters; a longer
// one is shown cut at the column's edge (or over the empty cell beside it).
// A column whose texts all fit the standard width keeps it.
class ColumnWidths {
 public:
  // The widest a column is made, in characters.
  static constexpr std::uint32_t kMaxWidth = 60;
  // A spreadsheet's standard column width, in characters.
  static constexpr double kStandardWidth = 8.43;

  // Notes the text of a cell of column; a bold one is wider. A text is no
  // wider than its bytes: most are not read at all, as this runs for every
  // cell.
  void Note(std::size_t column, std::string_view text, bool bold) {
    if (column < widths_.size() &&
        std::min<std::size_t>(text.size(), kMaxWidth) * Tenths(bold) <= widths_[column]) {
      return;
    }
    NoteWider(column, text, bold);
  }
  // The width column is to be given: the standard width or more.
  double width(std::size_t column) const;
  std::size_t columns() const { return widths_.size(); }
  void Clear() { widths_.clear(); }

 private:
  // A character's width in tenths: bold text is about a tenth wider.
  static std::uint32_t Tenths(bool bold) { return bold ? 11 : 10; }
  void NoteWider(std::size_t column, std::string_view text, bool bold);

  // Per column, the widest text's characters (a bold one's counted in
  // tenths more).
  std::vector<std::uint32_t> widths_;
};

}  // namespace nimbrell
