#pragma once

// A speed piece: it does nothing the engine could not do the plain way, and
// is kept because it wins a row of `make bench`. The figures were taken by
// switching the piece off (a temporary change falling back to the plain way,
// output checked byte for byte) on the benchmark's documents in bench/data/:
// pieces that save page faults with `perf stat -e task-clock,page-faults
// build/cli/nimbrell-convert --output-dir OUT DOC` (add --grid for the grid
// rows; the two programs alternating, 9 runs for classic rows and 5 for grid
// rows, smallest kept), pure CPU pieces by instruction count with `valgrind
// --tool=callgrind --callgrind-out-file=/dev/null build/cli/nimbrell-convert
// --output-dir OUT DOC` (the Collected line).
//
// `AllocateInHugePages` places a document-sized buffer (the classic reading's
// text, through `HugePageAllocator`) on huge page boundaries and advises it for
// huge pages; `ReserveInHugePages` and `AdviseHugePages` do the same for a long
// cell, line or caption and for the grid reading's page bytes. A buffer that is
// written once from start to end then costs a page fault per 2 MiB instead of
// one per 4 KiB. `MapAligned` is the aligned mapping underneath; it also gives
// the grid parser its regions (`grid/kept_regions.cpp`).
//
// Wins the `convert s` column of the classic rows, the more the larger the
// document:
//
// | document | page faults on / off | task-clock ms on / off | system ms on / off |
// | --- | --- | --- | --- |
// | `realistic-20mb` | 580 / 5,452 | 54.6 / 59.9 (-9%) | 11.9 / 15.4 |
// | `mixed-100mb` | 511 / 24,678 | 513.8 / 547.7 (-6%) | 109.2 / 133.0 |
// | `giant-100mb` | 508 / 24,682 | 407.5 / 445.0 (-8%) | 35.4 / 70.2 |
//
// The grid parser's regions are no longer advised for huge pages. It fills its
// 32 MiB regions here and there rather than from start to end, and every huge
// page fault clears a whole 2 MiB: with the advice, the `grid s` column was
// slower on every grid row, in spite of far fewer faults (advice on / off):
//
// | document | page faults | task-clock ms | system ms |
// | --- | --- | --- | --- |
// | `mixed-20mb --grid` | 774 / 77,421 | 881.6 / 579.7 | 452.3 / 159.5 |
// | `giant-20mb --grid` | 819 / 99,847 | 1,106.2 / 632.1 | 671.8 / 180.5 |
// | `realistic-20mb --grid` | 702 / 40,034 | 361.4 / 262.4 | 179.6 / 97.4 |
//
// (One earlier set of five runs on `realistic-20mb --grid` went the other way,
// 216.0 / 271.9 ms; the two later sets and the other documents did not.) The
// regions still start on 2 MiB boundaries, as the parser's memory expects.
// Instead, a thread keeps up to two regions from one page for the next, so that
// a run of many pages pays for fresh pages about once per thread, and the
// parser's memory has the system put a region's fresh pages in place a
// megabyte at a time (`MADV_POPULATE_WRITE`), one call instead of 256 faults.

#include <cstddef>
#include <new>
#include <string>

namespace nimbrell {

// The size of a huge page where the system has them (x86-64, arm64 with
// 4 KiB pages).
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Asks the system to back [data, data + size) with huge pages where it can.
// A document-sized buffer is written once from start to end; with small
// pages every 4 KiB of it costs a page fault of its own, which on some
// machines takes longer than filling the page. The advice covers every page
// the range touches (huge pages that lie wholly inside the allocation can
// then be used); a range under 2 MiB, or a system without the feature, is
// left as it is. Call it before the memory is first written.
void AdviseHugePages(void* data, std::size_t size);

// Makes room in text for at least capacity bytes; a large room is advised
// for huge pages before it is written (a long cell, line or caption). Like
// std::string::reserve, it may move the text.
void ReserveInHugePages(std::string& text, std::size_t capacity);

// A fresh mapping of size bytes (whole pages) that starts on a multiple of
// alignment (a power of two); nullptr when the system refuses. noReserve
// maps it without reserving swap space for it (memory that may stay unused).
// It is not advised for huge pages: the parser's regions, filled here and
// there, came out slower in them (a whole 2 MiB cleared for every fault).
void* MapAligned(std::size_t size, std::size_t alignment, bool noReserve);

// Memory for a buffer of size bytes that starts on a huge page boundary and
// fills its last huge page, so that all of it can come in huge pages (a
// buffer placed anywhere loses the partial huge pages at its two ends to
// small ones: up to a thousand page faults for a large document). Small
// sizes come from operator new. Throws std::bad_alloc.
void* AllocateInHugePages(std::size_t size);
// Whether AllocateInHugePages places a buffer of size bytes on huge pages
// (not for small sizes, not under the address sanitizer).
bool PlacesInHugePages(std::size_t size);
// Gives back memory from AllocateInHugePages(size).
void FreeInHugePages(void* data, std::size_t size) noexcept;

// A standard allocator on AllocateInHugePages, for a document's text.
template <class T>
struct HugePageAllocator {
  using value_type = T;
  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateInHugePages(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeInHugePages(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace nimbrell
