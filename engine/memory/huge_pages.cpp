#include "memory/huge_pages.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace nimbrell {

void AdviseHugePages(void* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (size < kHugePageSize) return;
  // Every page the range touches: the allocation the range lies in usually
  // begins a little before it, and a huge page can begin there.
  constexpr std::uintptr_t kPage = 4096;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = begin & ~(kPage - 1);
  const std::uintptr_t last = (begin + size + kPage - 1) & ~(kPage - 1);
  // Only advice: when it is refused, the memory works as before.
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

namespace {

constexpr std::size_t kHugePage = kHugePageSize;

// Buffers of at least this size are placed on huge pages; under the address
// sanitizer none are, so that it sees every buffer's bounds.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kPlacedSize = SIZE_MAX;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kPlacedSize = SIZE_MAX;
#else
constexpr std::size_t kPlacedSize = kHugePage;
#endif
#else
constexpr std::size_t kPlacedSize = kHugePage;
#endif

constexpr std::size_t RoundUp(std::size_t size) {
  return (size + kHugePage - 1) & ~(kHugePage - 1);
}

}  // namespace

void ReserveInHugePages(std::string& text, std::size_t capacity) {
  if (capacity <= text.capacity()) return;
  text.reserve(capacity);
  AdviseHugePages(text.data() + text.size(), text.capacity() - text.size());
}

bool PlacesInHugePages(std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  return size >= kPlacedSize && size <= SIZE_MAX - 2 * kHugePage;
#else
  (void)size;
  return false;
#endif
}

void* MapAligned(std::size_t size, std::size_t alignment, bool noReserve) {
#if defined(__linux__)
  const std::size_t span = size + alignment;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | (noReserve ? MAP_NORESERVE : 0), -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  // The stretch before the first multiple of alignment, and what is left
  // after size bytes from there, go back.
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + alignment - 1) & ~(alignment - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + span;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  return reinterpret_cast<void*>(aligned);
#else
  (void)size;
  (void)alignment;
  (void)noReserve;
  return nullptr;
#endif
}

void* AllocateInHugePages(std::size_t size) {
  if (PlacesInHugePages(size)) {
    void* buffer = MapAligned(RoundUp(size), kHugePage, false);
    if (buffer == nullptr) throw std::bad_alloc();
    AdviseHugePages(buffer, RoundUp(size));
    return buffer;
  }
  return ::operator new(size);
}

void FreeInHugePages(void* data, std::size_t size) noexcept {
  if (PlacesInHugePages(size)) {
    munmap(data, RoundUp(size));
    return;
  }
  ::operator delete(data);
}

}  // namespace nimbrell
