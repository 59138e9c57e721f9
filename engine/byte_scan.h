#pragma once

// Scans for the bytes that reading stops at, sixteen at a time where the
// machine allows: long stretches of plain text are passed over without
// looking at each byte.

namespace nimbrell {

// The first CR or LF in [p, end), or end.
const char* FindLineEnd(const char* p, const char* end);

// The first CR, LF or non-ASCII byte in [p, end), or end.
const char* FindLineEndOrNonAscii(const char* p, const char* end);

}  // namespace nimbrell
