#pragma once

// The large regions the parser's small blocks are cut from, kept by each
// thread from one page to the next. A region mapped afresh costs the system
// a cleared page for every page of it that is touched; one kept from the
// page before is already there. A thread keeps only a few (kKeptRegions),
// and gives the rest back when a page ends.

#include <cstddef>

namespace nimbrell {

inline constexpr std::size_t kParseRegionSize = std::size_t{32} << 20;
// The most regions a thread keeps between pages: enough for the parse of an
// ordinary page, few enough that the memory held in waiting stays small.
inline constexpr std::size_t kKeptRegions = 2;

// Lies in a region's first bytes (kRegionHeaderSize of them).
struct ParseRegion {
  ParseRegion* next;
  // Bytes from the region's start that have been written to: those past
  // this point are still the zeros the system mapped.
  std::size_t touched;
};
inline constexpr std::size_t kRegionHeaderSize = 64;

// A region kept by this thread, or else a fresh mapping; nullptr when the
// system refuses.
ParseRegion* TakeParseRegion();

// Ends a page's use of the region: this thread keeps it for a later page,
// or gives it back to the system when it already keeps kKeptRegions.
void GiveBackParseRegion(ParseRegion* region);

}  // namespace nimbrell
