#pragma once

// Bytes that may not be UTF-8 made well-formed UTF-8: what does not form a
// character becomes U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace nimbrell {

// What one U+FFFD stands for. The two are not interchangeable: a page is
// read as a browser reads it, and the outputs show every stray byte of a
// name or a field as a mark of its own (their files are compared byte for
// byte with what earlier versions wrote).
enum class IllFormedUtf8 {
  // Each byte that begins no well-formed sequence: "\xE2\x82" is two.
  EachByte,
  // Each maximal ill-formed part, a lead byte with the continuation bytes
  // that could still have belonged to its sequence: "\xE2\x82" is one. The
  // UTF-8 decoder of the WHATWG Encoding standard.
  MaximalPart,
};

// What becomes of U+FFFE and U+FFFF, characters that XML does not allow.
enum class Noncharacters {
  Kept,
  Replaced,  // each one U+FFFD, for text written into XML
};

// Where the first byte that the repair replaces lies: bytes.size() when the
// bytes are well-formed UTF-8 (and, with Noncharacters::Replaced, hold no
// U+FFFE or U+FFFF).
std::size_t FirstToRepair(std::string_view bytes, Noncharacters noncharacters);

// Appends the bytes to out, each ill-formed part (as `parts` says) and, when
// asked, each U+FFFE and U+FFFF as U+FFFD; all else as it is.
void AppendRepairedUtf8(std::string& out, std::string_view bytes, IllFormedUtf8 parts,
                        Noncharacters noncharacters = Noncharacters::Kept);

// The bytes repaired as AppendRepairedUtf8 does.
std::string RepairedUtf8(std::string_view bytes, IllFormedUtf8 parts,
                         Noncharacters noncharacters = Noncharacters::Kept);

}  // namespace nimbrell
