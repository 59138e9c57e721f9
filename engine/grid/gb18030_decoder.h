#pragma once

#include <string>
#include <string_view>

namespace nimbrell {

// gb18030 (and gbk, which shares its decoder) bytes as UTF-8, decoded as
// the Encoding Standard says, over lexbor's copies of its gb18030 index and
// ranges; every error is a U+FFFD. Ours, not lexbor's decoder: that one
// takes the four bytes of pointer 39419 (84 31 A4 39, U+FFFF) for an error,
// and carries a stale "bytes to read again" mark over to its next call, so
// that a four-byte code cut between calls after such a mark comes out
// wrong.
std::string DecodeGb18030(std::string_view bytes);

}  // namespace nimbrell
