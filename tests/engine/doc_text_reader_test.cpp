#include "classic/doc_text_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/line_counter.h"

namespace nimbrell {
namespace {

struct ReadCase {
  std::string bytes;
  std::string text;
  std::int64_t lines;
};

// Reads the bytes in pieces of the given size, counting their lines too:
// the reader's own count, made while it converts, must be the run's
// counter's, line by line.
std::string ReadInChunks(const std::string& bytes, std::size_t chunk, std::int64_t& lines) {
  std::vector<std::int64_t> counted, readerCounted;
  DocTextReader reader(0, [&](std::int64_t n) { readerCounted.push_back(n); });
  LineCounter counter([&](std::int64_t n) { counted.push_back(n); });
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    reader.Feed(std::string_view(bytes).substr(at, chunk));
    counter.Feed(std::string_view(bytes).substr(at, chunk));
  }
  counter.Finish();
  lines = counted.empty() ? 0 : counted.back();
  const DocString text = reader.Finish();
  EXPECT_EQ(readerCounted, counted) << "'" << bytes << "' in pieces of " << chunk;
  return std::string(text.data(), text.size());
}

TEST(DocTextReader, JoinsLinesEachPrecededByABlank) {
  const ReadCase cases[] = {
      {"", "", 0},
      {"a", " a", 1},
      {"a\n", " a", 1},
      {"a\nb", " a b", 2},
      {"a\r\nb\r\n", " a b", 2},
      {"a\rb\r", " a b", 2},
      {"\n", " ", 1},
      {"\n\n", "  ", 2},
      {"a\n\r\nb", " a  b", 3},
      {"a\n\rb", " a  b", 3},  // LF then CR: two line ends
      {"a\r\r\nb", " a  b", 3},
      {"<td>x\ty</td>", " <td>x\ty</td>", 1},
      // Windows-1252 bytes become their characters; UTF-8 stays.
      {"caf\xE9", " caf\xC3\xA9", 1},
      {"caf\xC3\xA9", " caf\xC3\xA9", 1},
      {"\x80\x81", " \xE2\x82\xAC\xC2\x81", 1},
      {"\xC3\xA9\xE9", " \xC3\xA9\xC3\xA9", 1},
      {"\xE2\x82", " \xC3\xA2\xE2\x80\x9A", 1},  // a cut sequence is two bytes
      {"\xF0\x9F\x98\x80\xF0\x9F\x98", " \xF0\x9F\x98\x80\xC3\xB0\xC5\xB8\xCB\x9C", 1},
      {"\xE2\x82\r\n\xE2\x82\xAC", " \xC3\xA2\xE2\x80\x9A \xE2\x82\xAC", 2},
  };
  for (const ReadCase& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
      std::int64_t lines = -1;
      EXPECT_EQ(ReadInChunks(c.bytes, chunk, lines), c.text) << "chunk " << chunk;
      EXPECT_EQ(lines, c.lines) << "chunk " << chunk;
    }
  }
}

TEST(LineCounter, ReportsEveryLineAsItEnds) {
  std::vector<std::int64_t> seen;
  LineCounter counter([&](std::int64_t n) { seen.push_back(n); });
  counter.Feed("L1\r");
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1}));
  counter.Feed("\nL2\nL3");  // the LF completes the CR LF: no line of its own
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2}));
  counter.Finish();
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
}

}  // namespace
}  // namespace nimbrell
