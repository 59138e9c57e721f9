#include "run/line_counter.h"

#include "text/byte_scan.h"

namespace nimbrell {

void LineCounter::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    const char* const lineEnd = FindLineEnd(p, end);
    if (lineEnd != p) lines_.LineBytes();
    if (lineEnd == end) break;
    p = lineEnd + 1;
    if (lines_.EndsLine(*lineEnd)) onLine_(lines_.lines());
  }
}

void LineCounter::Finish() {
  if (lines_.EndsInput()) onLine_(lines_.lines());
}

}  // namespace nimbrell
