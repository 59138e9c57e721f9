// Fuzzes ClearTextInPlace and DecodeEntity.
//
// Properties:
// - the result holds only TAB and codes 32 to 127, whatever the input bytes;
// - the result has at most as many characters as the text;
// - a text without "<" and "&" only has each character other than TAB and
//   codes 32 to 127 turned into one blank;
// - cleaning is idempotent on a result with no tag and no entity left (in
//   particular on one without "&", "<" and ">");
// - an entity between "&" and ";" becomes exactly the one character that
//   DecodeEntity gives for its name, and that is one of the characters an
//   entity can stand for.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "classic/clear_text.h"
#include "properties.h"
#include "text/text.h"
#include "whole_text.h"

namespace {

using namespace nimbrell;
using fuzz::Require;

// The number of characters of canonical text.
std::size_t CharCount(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Whether cleaning would find nothing to remove or decode in the text.
bool HasNoTagOrEntity(std::string_view text) {
  const std::size_t lt = text.find('<');
  const std::size_t amp = text.find('&');
  return (lt == std::string_view::npos || text.find('>', lt) == std::string_view::npos) &&
         (amp == std::string_view::npos || text.find(';', amp) == std::string_view::npos);
}

// Each character of canonical text that is not an output byte as one blank.
std::string Blanked(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += CharLength(static_cast<unsigned char>(text[i]))) {
    const auto c = static_cast<unsigned char>(text[i]);
    out.push_back(fuzz::IsOutputByte(c) ? static_cast<char>(c) : ' ');
  }
  return out;
}

bool IsEntityCharacter(char32_t c) {
  switch (c) {
    case U' ':
    case U'<':
    case U'>':
    case U'&':
    case U'"':
    case U'\u2014':
    case U'\u00A9':
    case U'\u00AE': return true;
    default: return c >= 0x80 && c <= 0xFFFF;  // a Windows-1252 code from 134 up
  }
}

void CheckCleaning(const std::string& text) {
  std::string cleaned = text;
  ClearTextInPlace(cleaned);
  Require(fuzz::IsOutputText(cleaned), "cleaned text holds only TAB and codes 32 to 127", cleaned);
  Require(cleaned.size() <= CharCount(text), "cleaning never lengthens a text", text);

  if (text.find('<') == std::string::npos && text.find('&') == std::string::npos) {
    Require(cleaned == Blanked(text), "without tags and entities only blanking applies", text);
  }
  if (HasNoTagOrEntity(cleaned)) {
    std::string again = cleaned;
    ClearTextInPlace(again);
    Require(again == cleaned, "cleaning is idempotent on text with no tag or entity left", cleaned);
  }
}

void CheckEntity(std::string_view name) {
  const char32_t decoded = DecodeEntity(name);
  Require(IsEntityCharacter(decoded), "an entity stands for a known character", name);
  if (name.find(';') != std::string_view::npos || name.find('<') != std::string_view::npos) return;
  std::string entity = "&" + std::string(name) + ";";
  ClearTextInPlace(entity);
  const std::string expected(1, decoded < 128 ? static_cast<char>(decoded) : ' ');
  Require(entity == expected, "an entity becomes the character DecodeEntity gives", name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Any bytes at all, as a careless caller might hand them.
  std::string raw(bytes);
  ClearTextInPlace(raw);
  Require(fuzz::IsOutputText(raw), "cleaned bytes hold only TAB and codes 32 to 127", bytes);

  // Text as the engine holds it after reading.
  const std::string text = test_support::DocTextFromBytes(bytes);
  CheckCleaning(text);

  // The first entity name of the text, or the whole text as a name.
  const std::size_t amp = text.find('&');
  const std::size_t start = amp == std::string::npos ? 0 : amp + 1;
  CheckEntity(std::string_view(text).substr(start, text.find(';', start) - start));
  return 0;
}
