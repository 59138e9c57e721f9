#pragma once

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
