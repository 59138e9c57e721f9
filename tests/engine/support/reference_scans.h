#pragma once

// The byte scans of byte_scan.h done the plain way, one sequence at a time:
// what the fast scans must answer.

#include "text/text.h"

namespace nimbrell::test_support {

inline const char* ScanOneSequenceAtATime(const char* p, const char* end, bool atLineEnds) {
  const auto* const last = reinterpret_cast<const unsigned char*>(end);
  while (p < end) {
    if (atLineEnds && (*p == '\n' || *p == '\r')) return p;
    const std::size_t length =
        WellFormedUtf8Length(reinterpret_cast<const unsigned char*>(p), last);
    if (length == 0) return p;
    p += length;
  }
  return p;
}

inline const char* FindLineEndOrIllFormedBySequence(const char* p, const char* end) {
  return ScanOneSequenceAtATime(p, end, true);
}

inline const char* FindIllFormedBySequence(const char* p, const char* end) {
  return ScanOneSequenceAtATime(p, end, false);
}

}  // namespace nimbrell::test_support
