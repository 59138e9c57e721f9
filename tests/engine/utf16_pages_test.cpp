// A UTF-16 page makes the same characters in both readings, however it is
// malformed: the classic reading takes it through WideInput, the grid
// through DecodePage (the Encoding Standard's decoder). The one place they
// part: a high surrogate still open when an odd byte ends the page is one
// error to the standard and two to the classic reading.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "grid/page_encoding.h"
#include "text/wide_input.h"

namespace nimbrell {
namespace {

using namespace std::string_literals;

// What the classic reading takes, the page fed a byte at a time, without
// the mark's EF BB BF.
std::string ClassicText(std::string_view page) {
  std::string out;
  WideInput input([&out](std::string_view bytes) { out.append(bytes); });
  for (char c : page) input.Feed(std::string_view(&c, 1));
  input.Finish();
  return out.substr(0, 3) == "\xEF\xBB\xBF" ? out.substr(3) : out;
}

TEST(Utf16Pages, BothReadingsDecodeThemAlike) {
  const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD
  const std::string kSmile = "\xF0\x9F\x98\x80";
  const struct {
    const char* name;
    std::string page;
    std::string text;
  } kCases[] = {
      {"a pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, kSmile},
      {"big-endian pair", "\xFE\xFF\xD8\x3D\xDE\x00"s, kSmile},
      {"lone low surrogate",
       "\xFF\xFE\x00\xDC"
       "A\0"s,
       kBad + "A"},
      {"high surrogate before an ordinary unit",
       "\xFE\xFF\xD8\x3D\x00"
       "A"s,
       kBad + "A"},
      {"two high surrogates, then a low one", "\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE"s, kBad + kSmile},
      {"high surrogate at the end",
       "\xFF\xFE"
       "A\0\x3D\xD8"s,
       "A" + kBad},
      {"odd byte at the end", "\xFE\xFF\0A\0"s, "A" + kBad},
      {"high surrogate, then an odd byte", "\xFF\xFE\x3D\xD8\x00"s, kBad},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassicText(c.page), c.text);
    EXPECT_EQ(DecodePage(c.page), c.text);
  }
}

}  // namespace
}  // namespace nimbrell
