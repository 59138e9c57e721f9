#include "memory/kept_regions.h"

#include <sys/mman.h>

#include "memory/huge_pages.h"

namespace nimbrell {
namespace {

// The regions one thread keeps; they go back to the system when it ends.
class KeptRegions {
 public:
  KeptRegions() = default;
  KeptRegions(const KeptRegions&) = delete;
  KeptRegions& operator=(const KeptRegions&) = delete;
  ~KeptRegions() {
    while (ParseRegion* region = Take()) munmap(region, kParseRegionSize);
  }

  ParseRegion* Take() {
    ParseRegion* region = first_;
    if (region != nullptr) {
      first_ = region->next;
      --count_;
    }
    return region;
  }

  // False when the thread keeps enough already.
  bool Keep(ParseRegion* region) {
    if (count_ >= kKeptRegions) return false;
    region->next = first_;
    first_ = region;
    ++count_;
    return true;
  }

 private:
  ParseRegion* first_ = nullptr;
  std::size_t count_ = 0;
};

thread_local KeptRegions tKept;

}  // namespace

ParseRegion* TakeParseRegion() {
  if (ParseRegion* kept = tKept.Take()) return kept;
  void* mapped = MapAligned(kParseRegionSize, kHugePageSize, true);
  if (mapped == nullptr) return nullptr;
  auto* region = static_cast<ParseRegion*>(mapped);
  region->next = nullptr;
  region->touched = kRegionHeaderSize;
  return region;
}

void GiveBackParseRegion(ParseRegion* region) {
  if (!tKept.Keep(region)) munmap(region, kParseRegionSize);
}

}  // namespace nimbrell
