#pragma once

// A deliberately slow and literal model of a conversion run, written apart
// from the engine so that the two can be compared byte for byte. Text is a
// sequence of characters (one char32_t each) with 1-based positions; every
// step searches, slices and rebuilds texts the plain way, without any of the
// engine's shortcuts. Inputs are small, so speed does not matter here.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "nimbrell/convert.h"

namespace nimbrell::reference {

using Text = std::u32string;
using Pos = std::int64_t;  // 1-based character position; 0 means "not found"

enum class Compare { Exact, Caseless };

// A call with arguments that the primitives refuse (a start below 1, a
// negative length). The model never expects to raise it on any input.
struct InvalidArgument : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// --- Characters and lines -------------------------------------------------

// The characters of raw input bytes: each well-formed UTF-8 sequence is one
// character (its code point); every other byte is one Windows-1252 character
// (0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for U+0081 and so on).
Text DecodeCharacters(std::string_view bytes);

// The lines of a text: LF, CR LF or a lone CR ends a line and is not part of
// it; a line end at the very end gives no further empty line.
std::vector<Text> SplitLines(const Text& characters);

// The characters of a page: a page that starts with a UTF-16 or UTF-32 byte
// order mark (FF FE 00 00 is UTF-32) is read in that encoding, the mark
// being its first character, and a unit or a surrogate that forms no
// character, like a unit cut short by the end, is U+FFFD; every other page
// is read by DecodeCharacters.
Text DecodePage(std::string_view bytes);

// Every line of the page preceded by one blank, joined. linesRead gets the
// line count.
Text BuildDocText(std::string_view inputBytes, std::int64_t* linesRead = nullptr);

// --- Text primitives --------------------------------------------------------

Pos Find(Pos start, const Text& text, const Text& pattern, Compare mode);
Pos FindBack(const Text& text, const Text& pattern, Pos limit, Compare mode);
Text Slice(const Text& text, Pos start);
Text Slice(const Text& text, Pos start, Pos length);
Text Head(const Text& text, Pos n);
double NumberPrefix(const Text& text);
bool IsLetter(char32_t c);
bool HasLetters(const Text& text);

// --- Cleaning ---------------------------------------------------------------

Text DecodeEntity(Text entityName);
// Cleans fullText in place and returns a separate copy of the result.
Text ClearText(Text& fullText);

// --- Table isolation --------------------------------------------------------

struct IsolatedTable {
  bool found = false;
  Text tableText;
  bool isLastTable = false;
};
IsolatedTable IsolateNextTable(Text& docText, Pos& searchPos);

// --- The whole run ------------------------------------------------------------

struct Result {
  std::vector<std::string> files;    // the bytes of each table's output file, in table order
  std::vector<std::string> entries;  // each table's final results-list entry, in table order
  std::int64_t linesRead = 0;        // the last line count shown, 0 when none
};

// inputBytes: the raw bytes of the HTML file; baseName: the file's base name
// (e.g. "page"); mode: the separator mode for the whole run.
Result ConvertBytes(std::string_view inputBytes, std::string_view baseName,
                    nimbrell::SeparatorMode mode);

// --- Helpers for tests --------------------------------------------------------

Text FromUtf8(std::string_view bytes);  // same as DecodeCharacters
std::string ToUtf8(const Text& text);   // code points written as UTF-8

}  // namespace nimbrell::reference
