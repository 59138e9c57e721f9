/*
 * Converts the bytes of an HTML page into table files and results entries by plain searching and
 * copying of whole strings. ConvertBytes decodes the page into one text, then takes tables out of
 * it one at a time, inner before outer, and has a Run write each one's caption and rows. Positions
 * count from 1 and 0 means not found, so sums such as p + 8 step over a tag's own characters. Each
 * table must be cut out before the next is looked for, because the search goes on in the shortened
 * text.
 */
#include "reference_model.h"

#include <locale.h>
#include <wctype.h>
#include <cmath>

namespace nimbrell::reference {
namespace {

Text T(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

// ---------------------------------------------------------------------------
// Characters

// Windows-1252 for the bytes 0x80 to 0x9F; the five unassigned ones keep
// their own value. Every byte from 0xA0 on is the code point of that value.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t Windows1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kWindows1252High[byte - 0x80];
  return byte;
}

bool InRange(unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// The length of the well-formed UTF-8 sequence that starts at i, or 0 when
// none does. The ranges are those of the Unicode standard's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing past
// U+10FFFF.
std::size_t WellFormedLength(std::string_view b, std::size_t i) {
  // Past the end this gives -1, which fails each range test, so a sequence cut off by the end of
  // the input yields 0 without separate bounds checks.
  auto at = [&](std::size_t k) -> int {
    return k < b.size() ? static_cast<unsigned char>(b[k]) : -1;
  };
  auto within = [&](std::size_t k, unsigned lo, unsigned hi) {
    int v = at(k);
    return v >= 0 && InRange(static_cast<unsigned char>(v), lo, hi);
  };
  const int b0 = at(i);
  if (b0 < 0) return 0;
  if (b0 <= 0x7F) return 1;
  if (InRange(b0, 0xC2, 0xDF)) return within(i + 1, 0x80, 0xBF) ? 2 : 0;
  if (b0 == 0xE0) return within(i + 1, 0xA0, 0xBF) && within(i + 2, 0x80, 0xBF) ? 3 : 0;
  if (InRange(b0, 0xE1, 0xEC) || InRange(b0, 0xEE, 0xEF))
    return within(i + 1, 0x80, 0xBF) && within(i + 2, 0x80, 0xBF) ? 3 : 0;
  if (b0 == 0xED) return within(i + 1, 0x80, 0x9F) && within(i + 2, 0x80, 0xBF) ? 3 : 0;
  if (b0 == 0xF0)
    return within(i + 1, 0x90, 0xBF) && within(i + 2, 0x80, 0xBF) && within(i + 3, 0x80, 0xBF) ? 4
                                                                                               : 0;
  if (InRange(b0, 0xF1, 0xF3))
    return within(i + 1, 0x80, 0xBF) && within(i + 2, 0x80, 0xBF) && within(i + 3, 0x80, 0xBF) ? 4
                                                                                               : 0;
  if (b0 == 0xF4)
    return within(i + 1, 0x80, 0x8F) && within(i + 2, 0x80, 0xBF) && within(i + 3, 0x80, 0xBF) ? 4
                                                                                               : 0;
  return 0;
}

// n must come from WellFormedLength, as nothing is checked again here. For E2 82 AC the parts are
// 2 << 12, 2 << 6 and 2C, together U+20AC.
char32_t DecodeSequence(std::string_view b, std::size_t i, std::size_t n) {
  const auto u = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(b[k]));
  };
  switch (n) {
    case 1: return u(i);
    case 2: return ((u(i) & 0x1F) << 6) | (u(i + 1) & 0x3F);
    case 3: return ((u(i) & 0x0F) << 12) | ((u(i + 1) & 0x3F) << 6) | (u(i + 2) & 0x3F);
    default:
      return ((u(i) & 0x07) << 18) | ((u(i + 1) & 0x3F) << 12) | ((u(i + 2) & 0x3F) << 6) |
             (u(i + 3) & 0x3F);
  }
}

// ---------------------------------------------------------------------------
// Letter case under a UTF-8 locale

locale_t Utf8Locale() {
  // Made once and kept for the life of the process. Letter tests use this object, so the process's
  // own locale setting doesn't affect them.
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0))
      l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) throw std::runtime_error("the C.UTF-8 locale is missing");
    return l;
  }();
  return locale;
}

// Folds ASCII letters only, which is enough for tag and attribute names; other letters must match
// exactly.
char32_t FoldAscii(char32_t c) { return (c >= U'a' && c <= U'z') ? c - 32 : c; }

// The pattern must fit into the text from position at on. Find and FindBack see to that through
// their loop bounds.
bool SameAt(const Text& text, Pos at, const Text& pattern, Compare mode) {
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    char32_t a = text[static_cast<std::size_t>(at - 1) + k];
    char32_t b = pattern[k];
    if (mode == Compare::Caseless) {
      a = FoldAscii(a);
      b = FoldAscii(b);
    }
    if (a != b) return false;
  }
  return true;
}

Pos Length(const Text& text) { return static_cast<Pos>(text.size()); }

std::string Ascii(const Text& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    // Lines and captions pass through ClearText first, which leaves nothing above 127, so this
    // throws only if that order is broken.
    if (c >= 128) throw std::logic_error("a cleaned line holds a character above 127");
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// Decimal digits, right-aligned in width characters; wider numbers widen.
std::string RightAligned(std::int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

// ---------------------------------------------------------------------------
// Extraction of one table

const Text kCaptionOpen = T("<CAPTION");
const Text kCaptionClose = T("</CAPTION>");
const Text kTagEnd = T(">");
// The opening tags and the row's closing tag are kept without ">", so they also match with
// attributes or spaces behind the name. The closing tags of cells and captions must match whole.
const Text kRowOpen = T("<TR");
const Text kRowClose = T("</TR");
const Text kHeaderCell = T("<TH");
const Text kDataCell = T("<TD");
const Text kHeaderCellEnd = T("</TH>");
const Text kDataCellEnd = T("</TD>");
const Text kColSpan = T("ColSpan=");
const Text kRowSpan = T("RowSpan=");

// State for one conversion. The mode and separator stay fixed, file and entry must point at the
// current table's strings before ExtractTable is called, and the per-table members are reset
// there. For each column slot, rowSpanLeft holds how many rows below are still covered by a cell
// from above.
struct Run {
  nimbrell::SeparatorMode mode = nimbrell::SeparatorMode::Tab;
  char32_t separator = U'\t';
  std::string tableFileName;
  std::string* file = nullptr;   // the current table's output
  std::string* entry = nullptr;  // the current table's results entry

  // Per table.
  std::vector<std::int64_t> rowSpanLeft;  // index 0 unused; grows as slots are reached
  Text tableCaption;
  std::int64_t maxCols = 0;
  std::int64_t rowsShown = 0;

  // Growing the vector moves its elements, so the reference is good only until the next call with
  // a higher column.
  std::int64_t& RowSpanLeft(std::int64_t colNo) {
    if (static_cast<std::size_t>(colNo) >= rowSpanLeft.size())
      rowSpanLeft.resize(static_cast<std::size_t>(colNo) + 1, 0);
    return rowSpanLeft[static_cast<std::size_t>(colNo)];
  }

  void WriteLine(const Text& line) { *file += Ascii(line) + "\r\n"; }

  bool Quotes(const Text& text) const {
    return mode == nimbrell::SeparatorMode::CommaAllQuote ||
           (mode == nimbrell::SeparatorMode::CommaAlphaQuote && HasLetters(text));
  }

  void RefreshTableEntry() {
    *entry = RightAligned(rowsShown + 1, 6) + " " + RightAligned(maxCols, 5) + " - " +
             tableFileName + " = " + Ascii(tableCaption);
  }

  void ExtractTable(const Text& tableText);
  void WriteRow(const Text& rowText, std::int64_t rowNo);
};

// Writes the caption line, if there is one, then a line per row. The reset at the top keeps row
// spans and counts of the previous table out of this one.
void Run::ExtractTable(const Text& tableText) {
  tableCaption.clear();
  maxCols = 0;
  rowsShown = 0;
  rowSpanLeft.assign(1, 0);

  // Caption line.
  {
    const Pos p = Find(1, tableText, kCaptionOpen, Compare::Caseless);
    if (p != 0) {
      const Pos g = Find(p + 8, tableText, kTagEnd, Compare::Exact);
      const Pos c = Find(g + 1, tableText, kCaptionClose, Compare::Caseless);
      // Skips both a missing closing tag, where c is 0, and an empty caption, where c is g + 1. In
      // "<CAPTION>Hi</CAPTION>" g is 9 and c is 12, so two characters are taken from position 10.
      if (!(c - 1 < g + 1)) {
        tableCaption = Slice(tableText, g + 1, c - g - 1);
        tableCaption = ClearText(tableCaption);
        if (Quotes(tableCaption)) tableCaption = U"\"" + tableCaption + U"\"";
        WriteLine(tableCaption);
      }
    }
  }

  // Rows.
  Pos rowPos = 1;
  for (std::int64_t rowNo = 1;; ++rowNo) {
    const Pos t = Find(rowPos, tableText, kRowOpen, Compare::Caseless);
    // Steps over "<TR" and one more character. If the tag has attributes, the row text starts
    // inside it, which does no harm because only cell tags are looked for there.
    Pos s = t + 4;
    bool moved = false;
    // Cells ahead of the first "<TR" form a row of their own. In "<TD>a</TD><TR>" t is 11 and s is
    // 15, but the cell at 1 comes earlier, so the row starts there and ends at 11.
    if (rowNo == 1) {
      const Pos h = Find(rowPos, tableText, kHeaderCell, Compare::Caseless);
      if (h > 0 && h < s) {
        s = h;
        moved = true;
      }
      const Pos d = Find(rowPos, tableText, kDataCell, Compare::Caseless);
      if (d > 0 && d < s) {
        s = d;
        moved = true;
      }
    }
    if (t == 0 && !moved) return;

    const Pos e = Find(s, tableText, kRowClose, Compare::Caseless);
    const Pos n = Find(s, tableText, kRowOpen, Compare::Caseless);
    Text rowText;
    // The row ends at its closing tag or at the next opening tag, whichever comes first. In the
    // second case rowPos stays on that opening tag so that the next pass finds it.
    if (e > 0 && (n == 0 || e < n)) {
      rowText = Slice(tableText, s, e - s);
      rowPos = e + 5;
    } else if (e > 0 && n > 0 && e > n) {
      rowText = Slice(tableText, s, n - s);
      rowPos = n;
    } else if (e == 0 && n > 0) {
      rowText = Slice(tableText, s, n - s);
      rowPos = n;
    } else {
      rowText = Slice(tableText, s);
      // Nothing closes or follows this row. The next search starts at the last character, finds no
      // further "<TR" and ends the loop.
      rowPos = s + Length(rowText) - 1;
    }

    WriteRow(rowText, rowNo);

    // Must come before rowsShown is raised, since the entry shows rowsShown + 1: after the first
    // row that is 0 + 1.
    RefreshTableEntry();
    if (rowNo > rowsShown) rowsShown = rowNo;
  }
}

// Walks the column slots of one row, filling those covered from above and taking the next cell for
// the others. The row ends at the first uncovered slot without a complete cell; covered slots
// beyond it are not reached and keep their count.
void Run::WriteRow(const Text& rowText, std::int64_t rowNo) {
  Text lineText;
  Pos cellSearchPos = 1;
  for (std::int64_t colNo = 1;; ++colNo) {
    if (RowSpanLeft(colNo) >= 1) {
      // A covered slot leaves a TAB in every mode, not the run's separator.
      if (colNo > 1) lineText += U'\t';
      RowSpanLeft(colNo) -= 1;
    } else {
      const Pos h = Find(cellSearchPos, rowText, kHeaderCell, Compare::Caseless);
      const Pos d = Find(cellSearchPos, rowText, kDataCell, Compare::Caseless);
      Pos cellPos;
      const Text* cellEndTag;
      if (h > 0 && (d == 0 || h < d)) {
        cellPos = h;
        cellEndTag = &kHeaderCellEnd;
      } else {
        cellPos = d;
        cellEndTag = &kDataCellEnd;
      }
      if (cellPos == 0) {
        WriteLine(ClearText(lineText));
        return;
      }
      const Pos g = Find(cellPos + 3, rowText, kTagEnd, Compare::Exact);
      if (g == 0) {  // an opening tag without its ">" ends the row
        WriteLine(ClearText(lineText));
        return;
      }
      // The closing tag must be of the cell's own kind, so "</TD>" doesn't end a "<TH" cell.
      // Without it, this cell and the rest of the row are dropped.
      const Pos c = Find(g + 1, rowText, *cellEndTag, Compare::Caseless);
      if (c == 0) {
        WriteLine(ClearText(lineText));
        return;
      }
      cellSearchPos = c + 4;
      Text cellText = Slice(rowText, g + 1, c - g - 1);

      // The letter test sees the raw cell, tags and entities included, so in CommaAlphaQuote mode
      // "<b>5</b>" is quoted for the letter in its tag. The caption is cleaned before its own
      // test.
      if (Quotes(cellText)) cellText = U"\"" + cellText + U"\"";

      if (colNo != 1) lineText += separator;
      // Without a caption, the first cell names the table. ClearText changes its argument, so this
      // cell is cleaned here and again with the whole line: "&amp;lt;" ends as "<" here, but as
      // "&lt;" in other cells.
      if (colNo == 1 && rowNo == 1 && tableCaption.empty()) tableCaption = ClearText(cellText);
      lineText += cellText;

      // Length of the text between the tag name and ">". For "<TD ColSpan=3>" at position 1, g is
      // 14 and a is 10.
      const Pos a = g - cellPos - 3;
      if (a > 0) {
        const Text cellAttrs = Slice(rowText, cellPos + 3, a);
        const Pos o = Find(1, cellAttrs, kColSpan, Compare::Caseless);
        if (o > 0) {
          // Reads just the one character behind "=", so a span is 2 to 9 and a quoted value counts
          // as none. ColSpan=3 adds two TABs, in the comma modes too.
          const double v = NumberPrefix(Slice(cellAttrs, o + 8, 1));
          if (v >= 2) lineText += Text(static_cast<std::size_t>(v - 1), U'\t');
        }
        const Pos r = Find(1, cellAttrs, kRowSpan, Compare::Caseless);
        if (r > 0) {
          const double v = NumberPrefix(Slice(cellAttrs, r + 8, 1));
          // RowSpan=3 leaves 2, one for each of the next two rows. Only the cell's own slot is
          // covered, even if it also has a ColSpan.
          if (v >= 2) RowSpanLeft(colNo) = static_cast<std::int64_t>(v - 1);
        }
      }
    }
    // Counts cells and covered slots; the TABs added for a ColSpan are not counted.
    if (colNo > maxCols) maxCols = colNo;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Characters and lines

Text DecodeCharacters(std::string_view bytes) {
  Text out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t n = WellFormedLength(bytes, i);
    if (n > 0) {
      out.push_back(DecodeSequence(bytes, i, n));
      i += n;
    } else {
      // Only this one byte is taken as Windows-1252, and decoding resumes at the next. E2 82 41
      // thus gives U+00E2, U+201A and "A".
      out.push_back(Windows1252(static_cast<unsigned char>(bytes[i])));
      i += 1;
    }
  }
  return out;
}

std::vector<Text> SplitLines(const Text& characters) {
  std::vector<Text> lines;
  Text line;
  std::size_t i = 0;
  const std::size_t n = characters.size();
  while (i < n) {
    const char32_t c = characters[i];
    if (c == U'\r' || c == U'\n') {
      lines.push_back(line);
      line.clear();
      // CR LF is one line end, while a lone CR or LF also ends a line, so "a", CR, LF, CR, LF, "b"
      // gives three lines, the middle one empty.
      if (c == U'\r' && i + 1 < n && characters[i + 1] == U'\n') ++i;
      ++i;
      continue;
    }
    line.push_back(c);
    ++i;
  }
  // The last line ends with the file; a line end at the very end leaves
  // nothing behind it.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

namespace {

// The code units of a wide page, mark included, and whether bytes of a unit
// are left over at the end.
std::vector<char32_t> CodeUnits(std::string_view bytes, std::size_t size, bool bigEndian,
                                bool* cutAtEnd) {
  std::vector<char32_t> units;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    char32_t unit = 0;
    for (std::size_t i = 0; i < size; ++i) {
      // The most significant byte is taken first: the bytes 3D D8 give 0xD83D when read as
      // little-endian.
      const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : size - 1 - i)]);
      unit = unit << 8 | byte;
    }
    units.push_back(unit);
  }
  *cutAtEnd = bytes.size() % size != 0;
  return units;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

Text DecodeWide(std::string_view bytes, std::size_t unitSize, bool bigEndian) {
  bool cut = false;
  const std::vector<char32_t> units = CodeUnits(bytes, unitSize, bigEndian, &cut);
  Text text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t u = units[i];
    if (unitSize == 2 && IsHighSurrogate(u) && i + 1 < units.size() &&
        IsLowSurrogate(units[i + 1])) {
      // For the units D83D DE00 this is 0x10000 + 0x3D * 0x400 + 0x200, which is U+1F600.
      text += 0x10000 + (u - 0xD800) * 0x400 + (units[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u) || u > 0x10FFFF) {
      text += U'\uFFFD';
    } else {
      text += u;
    }
  }
  // A high surrogate still waiting for its pair and a unit the end cut
  // short are one error together, as the Encoding Standard's UTF-16
  // decoder ends.
  const bool waitsForPair = unitSize == 2 && !units.empty() && IsHighSurrogate(units.back());
  if (cut && !waitsForPair) text += U'\uFFFD';
  return text;
}

}  // namespace

Text DecodePage(std::string_view bytes) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL bytes in the mark. A plain literal would end at its first NUL and,
  // being empty, match every page.
  if (bytes.starts_with("\x00\x00\xFE\xFF"sv)) return DecodeWide(bytes, 4, true);
  // Has to be tested before the two-byte mark FF FE, which is the start of this one.
  if (bytes.starts_with("\xFF\xFE\x00\x00"sv)) return DecodeWide(bytes, 4, false);
  if (bytes.starts_with("\xFE\xFF"sv)) return DecodeWide(bytes, 2, true);
  if (bytes.starts_with("\xFF\xFE"sv)) return DecodeWide(bytes, 2, false);
  return DecodeCharacters(bytes);
}

Text BuildDocText(std::string_view inputBytes, std::int64_t* linesRead) {
  const std::vector<Text> lines = SplitLines(DecodePage(inputBytes));
  Text docText;
  for (const Text& line : lines) {
    // The leading space keeps words and attributes on neighbouring lines apart: the lines "a" and
    // "b" become " a b".
    docText += U' ';
    docText += line;
  }
  if (linesRead) *linesRead = static_cast<std::int64_t>(lines.size());
  return docText;
}

// ---------------------------------------------------------------------------
// Text primitives

Pos Find(Pos start, const Text& text, const Text& pattern, Compare mode) {
  if (start < 1) throw InvalidArgument("Find: start below 1");
  if (text.empty()) return 0;
  if (pattern.empty()) return start <= Length(text) ? start : 0;
  for (Pos i = start; i + Length(pattern) - 1 <= Length(text); ++i) {
    if (SameAt(text, i, pattern, mode)) return i;
  }
  return 0;
}

// The whole match must lie within the first limit characters; -1 means no limit. For "ab" in
// "abab", limit 3 gives 1 and -1 gives 3.
Pos FindBack(const Text& text, const Text& pattern, Pos limit, Compare mode) {
  if (limit < -1) throw InvalidArgument("FindBack: limit below -1");
  Pos within = (limit == -1 || limit > Length(text)) ? Length(text) : limit;
  for (Pos i = within - Length(pattern) + 1; i >= 1; --i) {
    if (SameAt(text, i, pattern, mode)) return i;
  }
  return 0;
}

Text Slice(const Text& text, Pos start) {
  if (start < 1) throw InvalidArgument("Slice: start below 1");
  if (start > Length(text)) return Text();
  return text.substr(static_cast<std::size_t>(start - 1));
}

// A length that reaches past the end is cut to what is there, and a start past the end gives an
// empty text.
Text Slice(const Text& text, Pos start, Pos length) {
  if (start < 1) throw InvalidArgument("Slice: start below 1");
  if (length < 0) throw InvalidArgument("Slice: negative length");
  if (start > Length(text)) return Text();
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
}

Text Head(const Text& text, Pos n) {
  if (n < 0) throw InvalidArgument("Head: negative count");
  return text.substr(0, static_cast<std::size_t>(n));
}

// Skips spaces anywhere, accepts one decimal point and stops at the first other character: "1
// 2.5x" gives 12.5. Signs aren't read, and a text without leading digits gives 0.
double NumberPrefix(const Text& text) {
  double value = 0;
  bool anyDigit = false;
  bool afterPoint = false;
  double scale = 0.1;
  for (char32_t c : text) {
    if (c == U' ') continue;
    if (c >= U'0' && c <= U'9') {
      anyDigit = true;
      if (afterPoint) {
        value += scale * static_cast<double>(c - U'0');
        scale /= 10;
      } else {
        value = value * 10 + static_cast<double>(c - U'0');
      }
      continue;
    }
    if (c == U'.' && !afterPoint) {
      afterPoint = true;
      continue;
    }
    break;
  }
  return anyDigit ? value : 0;
}

// A letter is a character that changes under upper or lower case, so digits and characters of
// scripts without case don't count.
bool IsLetter(char32_t c) {
  const auto w = static_cast<wint_t>(c);
  return towupper_l(w, Utf8Locale()) != w || towlower_l(w, Utf8Locale()) != w;
}

bool HasLetters(const Text& text) {
  for (char32_t c : text) {
    if (IsLetter(c)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Cleaning

Text DecodeEntity(Text entityName) {
  // Names are compared exactly, so "LT" is not "lt" and falls through to the space at the end.
  if (entityName == U"nbsp") return U" ";
  if (entityName == U"lt") return U"<";
  if (entityName == U"gt") return U">";
  if (entityName == U"amp") return U"&";
  if (entityName == U"quot") return U"\"";
  if (entityName == U"emdash") return Text(1, Windows1252(151));
  if (entityName == U"copy") return Text(1, U'\u00A9');
  if (entityName == U"reg") return Text(1, U'\u00AE');
  // The digits must open the name: "160" is a number here, while "#160" stops at its first
  // character and becomes a space.
  const double number = NumberPrefix(entityName);
  if (number > 133 && number < 256) {
    const double code = std::nearbyint(number);  // halfway goes to the even neighbour
    if (code >= 256) return U" ";                // 255.5 and up has no character
    return Text(1, Windows1252(static_cast<unsigned char>(code)));
  }
  return U" ";
}

// Cleans the caller's text in place and also returns a copy. Tags go before entities are decoded,
// so "&lt;b&gt;" becomes "<b>" and stays as text.
Text ClearText(Text& fullText) {
  // Tags.
  {
    Pos start = 1;
    for (;;) {
      const Pos p = Find(start, fullText, U"<", Compare::Exact);
      if (p == 0) break;
      const Pos q = Find(p + 1, fullText, U">", Compare::Exact);
      if (q == 0) break;
      fullText = Head(fullText, p - 1) + Slice(fullText, q + 1);
      // The text behind the removed tag has moved to p, so the search goes on there and not after
      // it.
      start = p;
    }
  }
  // Entities.
  {
    Pos start = 1;
    for (;;) {
      const Pos p = Find(start, fullText, U"&", Compare::Exact);
      if (p == 0) break;
      // The name runs to the next ";" however far away, so in "A & B; C" all of "& B;" turns into
      // one space.
      const Pos s = Find(p + 1, fullText, U";", Compare::Exact);
      if (s == 0) break;
      const Text entityName = Slice(fullText, p + 1, s - p - 1);
      const Text r = DecodeEntity(entityName);
      fullText = Head(fullText, p - 1) + r + Slice(fullText, s + 1);
      // Each replacement is one character long. Stepping past it keeps a decoded "&" from starting
      // another entity in this pass.
      start = p + 1;
    }
  }
  // Control and non-ASCII characters.
  {
    const Pos n = Length(fullText);
    for (Pos i = 1; i <= n; ++i) {
      const char32_t code = fullText[static_cast<std::size_t>(i - 1)];
      // TAB is kept because it separates fields in the line. One character replaces one, so the
      // length n stays right.
      if ((code < 32 || code > 127) && code != 9) fullText[static_cast<std::size_t>(i - 1)] = U' ';
    }
  }
  return Text(fullText);
}

// ---------------------------------------------------------------------------
// Table isolation

IsolatedTable IsolateNextTable(Text& docText, Pos& searchPos) {
  // Takes the first closing tag and the nearest opening tag before it, which gives the innermost
  // table. From "<TABLE>a<TABLE>b</TABLE>c</TABLE>" the first call takes "b" and the second "ac".
  const Text opening = T("<TABLE");
  const Text closing = T("</TABLE");
  IsolatedTable result;
  Pos closingFrom = searchPos;
  for (;;) {
    const Pos p = Find(closingFrom, docText, closing, Compare::Caseless);
    if (p == 0) {
      // No closing tag left: the first opening tag of what remains starts
      // an unterminated table that runs to the end.
      const Pos s = Find(1, docText, opening, Compare::Caseless);
      // Nothing is cut from docText on this path, and searchPos may become 0, which Find refuses.
      // The caller must stop after a result that is last or not found.
      searchPos = s;
      if (s == 0) return result;
      result.found = true;
      result.tableText = Slice(docText, s);
      result.isLastTable = true;
      return result;
    }
    const Pos s = FindBack(docText, opening, p - 1, Compare::Caseless);
    if (s == 0) {
      // A closing tag that nothing opened: skip it and look further on.
      closingFrom = p + 1;
      continue;
    }
    searchPos = s;
    const Pos g = Find(s + 6, docText, kTagEnd, Compare::Exact);
    // A ">" beyond p belongs to the closing tag. The table still counts as found, with empty text,
    // and so still gets a number, a file and an entry.
    if (g == 0 || g > p) {
      result.tableText.clear();  // no ">" of the opening tag before the closing tag
    } else {
      result.tableText = Slice(docText, g + 1, p - g - 1);
    }
    // Both tags go with the table, p + 8 stepping over "</TABLE" and its ">". The text behind
    // moves up to s, where the next search begins.
    docText = Head(docText, s - 1) + Slice(docText, p + 8);
    result.found = true;
    result.isLastTable = false;
    return result;
  }
}

// ---------------------------------------------------------------------------
// The whole run

Result ConvertBytes(std::string_view inputBytes, std::string_view baseName,
                    nimbrell::SeparatorMode mode) {
  Result result;
  std::int64_t lines = 0;
  Text docText = BuildDocText(inputBytes, &lines);
  result.linesRead = lines;

  Run run;
  run.mode = mode;
  run.separator = mode == nimbrell::SeparatorMode::Tab ? U'\t' : U',';

  Pos searchPos = 1;
  for (Pos tableNo = 1;; ++tableNo) {
    IsolatedTable table = IsolateNextTable(docText, searchPos);
    if (!table.found) break;
    std::string number = std::to_string(tableNo);
    // At least two digits: 1 becomes "01", while 100 stays as it is.
    if (number.size() < 2) number.insert(0, 1, '0');
    run.tableFileName = std::string(baseName) + number + ".txt";
    result.files.emplace_back();
    // A table without rows keeps this entry, even if it has a caption, because the entry is
    // rewritten only after a row.
    result.entries.push_back("     0     0 - " + run.tableFileName);
    // Taken anew for each table, after both vectors have grown, since growth can move the strings
    // and leave older pointers dangling.
    run.file = &result.files.back();
    run.entry = &result.entries.back();
    run.ExtractTable(table.tableText);
    if (table.isLastTable) break;
  }
  return result;
}

// Bytes that aren't well-formed UTF-8 don't fail here; they are read as Windows-1252.
Text FromUtf8(std::string_view bytes) { return DecodeCharacters(bytes); }

// Picks the shortest form for each code point: U+20AC is below 0x10000 and gives E2 82 AC. The
// values aren't checked for surrogates.
std::string ToUtf8(const Text& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace nimbrell::reference
