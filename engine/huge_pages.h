#pragma once

#include <cstddef>

namespace nimbrell {

// Asks the system to back [data, data + size) with huge pages where it can.
// A document-sized buffer is written once from start to end; with small
// pages every 4 KiB of it costs a page fault of its own, which on some
// machines takes longer than filling the page. Only whole huge pages inside
// the range are affected; a small range, or a system without the feature,
// is left as it is. Call it before the memory is first written.
void AdviseHugePages(void* data, std::size_t size);

}  // namespace nimbrell
