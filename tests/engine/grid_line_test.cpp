// Lines of the grid output that a reader could misread: a row of one empty
// field, which CSV readers skip as an empty line, and a TAB field that
// begins with a quote, which TSV readers take as the start of a quoted field
// and join the following lines into. Whole files of every style are in the
// fixture pairs (tests/fixtures/grid).

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "grid_reading.h"

namespace nimbrell {
namespace {

using test_support::GridLine;

TEST(GridLine, QuotesWhatAReaderWouldMisread) {
  using enum SeparatorMode;
  const struct {
    std::vector<std::string_view> fields;
    SeparatorMode mode;
    std::string line;
  } kCases[] = {
      {{""}, Comma, R"("")"},
      {{""}, CommaAlphaQuote, R"("")"},
      {{""}, CommaAllQuote, R"("")"},
      {{""}, Tab, ""},  // TAB files stay unquoted: a TSV reader keeps the empty line
      {{"", ""}, Comma, ","},
      {{"", ""}, CommaAlphaQuote, ","},
      {{}, Comma, ""},  // a row without fields has nothing to quote
      {{"\"late\" hours", "8:00"}, Tab, "\"\"\"late\"\" hours\"\t8:00"},
      {{"\""}, Tab, R"("""")"},
      {{"20:00 \"late\"", "a,b"}, Tab, "20:00 \"late\"\ta,b"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(GridLine(c.fields, c.mode), c.line)
        << "fields " << c.fields.size() << ", style " << static_cast<int>(c.mode);
  }
}

}  // namespace
}  // namespace nimbrell
