// Lines of the grid output that a reader could misread: a row of one empty
// field, which CSV readers skip as an empty line, a comma field holding a
// line break, and a TAB field that begins with a quote, which TSV readers
// take as the start of a quoted field and join the following lines into.
// Whole files of every style are in the fixture pairs (tests/fixtures/grid).

#include <gtest/gtest.h>

#include <span>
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
      // A line break ends a record unless the field is quoted.
      {{"a\nb", "c"}, Comma, "\"a\nb\",c"},
      {{"a\rb"}, Comma, "\"a\rb\""},
      {{"1\r\n2"}, CommaAlphaQuote, "\"1\r\n2\""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(GridLine(c.fields, c.mode), c.line)
        << "fields " << c.fields.size() << ", style " << static_cast<int>(c.mode);
  }
}

// Links by column, as a table gives them for its row in hand.
class ColumnLinks final : public RowLinks {
 public:
  explicit ColumnLinks(std::vector<std::vector<std::string>> links) : links_(std::move(links)) {}
  std::span<const std::string> Of(std::size_t column) const override {
    return column < links_.size() ? std::span<const std::string>(links_[column])
                                  : std::span<const std::string>();
  }

 private:
  std::vector<std::vector<std::string>> links_;
};

// A linked cell is its text and its links in angle brackets, then quoted as
// any field: a separator or quote in a link is quoted too.
TEST(GridLine, ALinkedCellIsItsTextAndItsLinks) {
  using enum SeparatorMode;
  const struct {
    std::vector<std::string_view> fields;
    std::vector<std::vector<std::string>> links;
    SeparatorMode mode;
    std::string line;
  } kCases[] = {
      {{"Apple", "1.20"},
       {{"https://a.example/apple"}},
       Tab,
       "Apple <https://a.example/apple>\t1.20"},
      {{"two"}, {{"u1", "u2"}}, Comma, "two <u1> <u2>"},
      {{""}, {{"https://a.example/"}}, Comma, "<https://a.example/>"},
      {{""}, {{}}, Comma, R"("")"},  // no links: the empty row as ever
      {{"x", ""}, {{}, {"u"}}, Comma, "x,<u>"},
      {{"a"}, {{"https://a.example/?q=1,2"}}, Comma, R"("a <https://a.example/?q=1,2>")"},
      {{"a"}, {{"u\"v"}}, CommaAlphaQuote, R"("a <u""v>")"},
      {{"1"}, {{"u"}}, CommaAllQuote, R"("1 <u>")"},
      {{"a"}, {{"\"u"}}, Tab, "a <\"u>"},  // the quote does not begin the field
      {{"a"}, {{"u\nv"}}, Comma, "\"a <u\nv>\""},
  };
  for (const auto& c : kCases) {
    const ColumnLinks links(c.links);
    std::string line;
    AppendGridLine(line, c.fields, &links, c.mode);
    EXPECT_EQ(line, c.line) << "fields " << c.fields.size() << ", style "
                            << static_cast<int>(c.mode);
  }
}

}  // namespace
}  // namespace nimbrell
