#include "output/sheet_name.h"

#include "output/utf16_prefix.h"
#include "text/text.h"
#include "text/utf8_repair.h"

namespace nimbrell {

namespace {

constexpr std::size_t kMaxNameUnits = 31;
constexpr std::string_view kRefused = "[]:*?/\\";
constexpr char kStandIn = '_';

bool IsBlank(char32_t c) {
  return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xA0 || c == 0xFEFF ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x3000;
}

// The caption's characters with blanks run together into single spaces
// and the refused characters replaced; bytes that form no character, and
// U+FFFE and U+FFFF, become U+FFFD, so the workbook's XML takes the name.
std::string CleanText(std::string_view caption) {
  const std::string text = RepairedUtf8(caption, IllFormedUtf8::EachByte, Noncharacters::Replaced);
  std::string out;
  bool pendingSpace = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = DecodeChar(text, pos);
    pos += CharLength(static_cast<unsigned char>(text[pos]));
    if (IsBlank(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    if (c < 0x80 && kRefused.find(static_cast<char>(c)) != std::string_view::npos) {
      out += kStandIn;
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

// Without spaces and apostrophes at its ends (a name may not begin or end
// with an apostrophe; a space there would only hide).
std::string TrimEnds(std::string name) {
  const auto isEnd = [](char c) { return c == ' ' || c == '\''; };
  while (!name.empty() && isEnd(name.back())) name.pop_back();
  std::size_t start = 0;
  while (start < name.size() && isEnd(name[start])) ++start;
  return name.substr(start);
}

std::string CutToUnits(const std::string& name, std::size_t units) {
  return name.substr(0, Utf16PrefixLength(name, units));
}

// The caseless key a name is compared by: each character folded, so that
// both "ß"/"ẞ" and "K"/"K" (Kelvin) meet.
std::string CaselessKey(std::string_view name) {
  std::string key;
  for (std::size_t pos = 0; pos < name.size();
       pos += CharLength(static_cast<unsigned char>(name[pos]))) {
    AppendUtf8(key, CaselessFold(DecodeChar(name, pos)));
  }
  return key;
}

std::string WithSuffix(const std::string& name, std::int64_t number) {
  const std::string suffix = " (" + std::to_string(number) + ")";
  std::string base = CutToUnits(name, kMaxNameUnits - suffix.size());
  while (!base.empty() && base.back() == ' ') base.pop_back();
  return base + suffix;
}

}  // namespace

std::string SheetName(std::string_view caption, std::int64_t tableNo) {
  std::string name = TrimEnds(CutToUnits(TrimEnds(CleanText(caption)), kMaxNameUnits));
  if (name.empty()) name = "Table " + std::to_string(tableNo);
  return name;
}

SheetNames::SheetNames() { Keep("History"); }

std::string SheetNames::Take(std::string_view caption, std::int64_t tableNo) {
  const std::string name = SheetName(caption, tableNo);
  if (!IsTaken(name)) {
    Keep(name);
    return name;
  }
  std::int64_t& next = nextSuffix_[CaselessKey(name)];
  if (next < 2) next = 2;
  for (;; ++next) {
    std::string candidate = WithSuffix(name, next);
    if (!IsTaken(candidate)) {
      ++next;
      Keep(candidate);
      return candidate;
    }
  }
}

bool SheetNames::IsTaken(const std::string& name) const {
  return taken_.count(CaselessKey(name)) != 0;
}

void SheetNames::Keep(const std::string& name) { taken_.insert(CaselessKey(name)); }

}  // namespace nimbrell
