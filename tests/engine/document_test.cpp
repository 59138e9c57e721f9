#include "document.h"

#include <gtest/gtest.h>

#include <vector>

namespace nimbrell {
namespace {

struct ReadCase {
  std::string bytes;
  std::string text;
  std::int64_t lines;
};

std::string ReadInChunks(const std::string& bytes, std::size_t chunk, std::int64_t& lines) {
  std::string text;
  DocTextReader reader(text, [](std::int64_t) {});
  std::string pending;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    pending += bytes.substr(at, chunk);
    pending.erase(0, reader.Feed(pending, false));
  }
  reader.Feed(pending, true);
  reader.Finish();
  lines = reader.lines();
  return text;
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
  };
  for (const ReadCase& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
      std::int64_t lines = -1;
      EXPECT_EQ(ReadInChunks(c.bytes, chunk, lines), c.text) << "chunk " << chunk;
      EXPECT_EQ(lines, c.lines) << "chunk " << chunk;
    }
  }
}

TEST(DocTextReader, ReportsEveryLineAsItEnds) {
  std::string text;
  std::vector<std::int64_t> seen;
  DocTextReader reader(text, [&](std::int64_t n) { seen.push_back(n); });
  reader.Feed("L1\r\nL2\nL3", true);
  reader.Finish();
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(DocText, CutsTablesWithoutDisturbingWhatIsLeft) {
  DocText doc(" abc<x>def<y>ghi");
  EXPECT_EQ(doc.contiguous(4, 7), "<x>");
  doc.cut(4, 7);
  EXPECT_EQ(doc.str(), " abcdef<y>ghi");
  EXPECT_EQ(doc.rest(), "def<y>ghi");
  doc.cut(4, 10);  // through the rest
  EXPECT_EQ(doc.str(), " abcghi");
  EXPECT_EQ(doc.size(), 7u);
  EXPECT_EQ(doc.around_head_end(2), "bcgh");
}

}  // namespace
}  // namespace nimbrell
