#pragma once

// Scans for the bytes that reading stops at, sixteen at a time where the
// machine allows: long stretches of plain text are passed over without
// looking at each byte.

namespace nimbrell {

// The first CR or LF in [p, end), or end.
const char* FindLineEnd(const char* p, const char* end);

// The first CR or LF in [p, end), or the first byte before it that does not
// begin a well-formed UTF-8 sequence lying wholly within [p, end), or end.
const char* FindLineEndOrIllFormed(const char* p, const char* end);

// The first byte of [p, end) that does not begin a well-formed UTF-8
// sequence lying wholly within [p, end), or end.
const char* FindIllFormed(const char* p, const char* end);

}  // namespace nimbrell
