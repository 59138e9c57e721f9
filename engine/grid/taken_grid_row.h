#pragma once

// What a failure message shows of the grid row taken last: its line and
// its last field. A row's fields are views into its table's layout, which
// the next row overwrites (a failure may strike halfway through that), so
// the row is kept before its table is asked for the next one: by its line
// when something made the line anyway (a text file, a pattern), else by its
// fields' texts, from which the line is made only if a message asks.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nimbrell/convert.h"
#include "output/delimited_line.h"
#include "table/last_taken.h"
#include "table/table_row.h"

namespace nimbrell {

// Also the maker of the line of the row in hand, so that it knows whether
// the line was made.
class TakenGridRow final : public RowLineMaker {
 public:
  explicit TakenGridRow(SeparatorMode mode) : maker_(mode) {}

  // The row in hand: its fields and links stay valid until Keep.
  void Take(std::span<const std::string_view> fields, const RowLinks* links);
  // The row in hand is about to go (its table gives the next row, or
  // ends): keeps what a message shows of it.
  void Keep();

  std::string_view LineOf(std::span<const std::string_view> fields,
                          const RowLinks* links) override;

  // The row in hand, or else the one kept last; empty before the first.
  // Each text is cut to its first 64 KiB (AppendTextHead).
  LastTaken Shown() const;

 private:
  GridLineMaker maker_;
  bool inHand_ = false;
  bool lineMade_ = false;  // maker_ holds the line of the row in hand, or of the row kept
  std::span<const std::string_view> fields_;  // of the row in hand
  const RowLinks* links_ = nullptr;
  // The row kept without its line: its fields' texts, each with its cell's
  // links (AppendLinkedText), end to end; and where each ends.
  std::string texts_;
  std::vector<std::size_t> ends_;
  std::size_t lastFieldSize_ = 0;  // the last field's text, before its links
  // The row kept by its line: the head of its last field.
  std::string lastField_;
};

}  // namespace nimbrell
