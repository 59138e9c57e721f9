#pragma once

// What the tables of one page may fill together. Spans make a page of a few
// bytes ask for billions of slots, and a cell's text is copied into every
// slot it covers: a 4 KB cell that spans 1000 columns and 65534 rows would
// write 40 GB. So a page's tables fill at most so many slots, and the
// copies of their spanned cells add at most so many bytes of text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <span>
#include <string>

namespace nimbrell {

// A bound on one table, or on what a page's tables have left of theirs.
struct GridBounds {
  // The slots (rows x columns) of its filled grid.
  std::int64_t slots = 0;
  // The bytes of text that its spanned cells' copies add: a cell's text and
  // links count once for every slot it covers past its first.
  std::int64_t spannedText = 0;
};

// The bytes a spanned cell's copy adds (GridBounds::spannedText).
inline std::int64_t CopyWeight(std::string_view text, std::span<const std::string> links) {
  std::size_t bytes = text.size();
  for (const std::string& link : links) bytes += link.size();
  return static_cast<std::int64_t>(bytes);
}

// The spanned text of a page of pageBytes whose tables fill at most
// maxSlots slots: 16 times the page plus 4 bytes a slot (40 MB at the
// default 10,000,000 slots). Without spans a page's cells hold less text
// than the page, and real spans (a heading over 5 columns, a row heading
// over 30 rows) copy a small part of it; a page built to copy a long text
// over a huge span is cut at a size that fits on any disk.
inline std::int64_t PageSpannedText(std::size_t pageBytes, std::int64_t maxSlots) {
  // Far past any disk, and far enough from the end of the type that a
  // layout's count of copies cannot overflow before it stops at it.
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max() / 2;
  const std::int64_t fromPage =
      pageBytes > static_cast<std::size_t>(kMost / 16) ? kMost
                                                       : static_cast<std::int64_t>(pageBytes) * 16;
  const std::int64_t fromSlots = std::max<std::int64_t>(maxSlots, 0) > kMost / 4
                                     ? kMost
                                     : std::max<std::int64_t>(maxSlots, 0) * 4;
  return fromPage > kMost - fromSlots ? kMost : fromPage + fromSlots;
}

}  // namespace nimbrell
