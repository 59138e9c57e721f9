#include "huge_pages.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace nimbrell {

void AdviseHugePages(void* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Every page the range touches: the allocation the range lies in usually
  // begins a little before it, and a huge page can begin there.
  constexpr std::uintptr_t kPage = 4096;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = begin & ~(kPage - 1);
  const std::uintptr_t last = (begin + size + kPage - 1) & ~(kPage - 1);
  if (size < (std::size_t{2} << 20)) return;
  // Only advice: when it is refused, the memory works as before.
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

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

void* AllocateInHugePages(std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (PlacesInHugePages(size)) {
    const std::size_t length = RoundUp(size);
    // One huge page more than needed, so that an aligned stretch lies inside.
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (begin + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > begin) munmap(mapped, aligned - begin);
    const std::uintptr_t end = begin + length + kHugePage;
    if (end > aligned + length)
      munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
  }
#endif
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
