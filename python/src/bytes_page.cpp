#include "bytes_page.h"

#include <algorithm>

namespace nimbrell::python {

// In pieces, so that a stop is seen while a long page is taken.
void BytesPage::Read(const std::function<void(std::string_view bytes)>& take,
                     const std::function<bool()>& goOn) {
  constexpr std::size_t kPiece = 1 << 20;
  for (std::size_t at = 0; at < bytes_.size(); at += kPiece) {
    if (!goOn()) return;
    take(bytes_.substr(at, std::min(kPiece, bytes_.size() - at)));
  }
}

}  // namespace nimbrell::python
