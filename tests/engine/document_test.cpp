#include "classic/document.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "recording_view.h"
#include "run/run_failure.h"

namespace nimbrell {
namespace {

struct ReadCase {
  std::string bytes;
  std::string text;
  std::int64_t lines;
};

// Reads the bytes in pieces of the given size, counting their lines too:
// the reader's own count must be the counter's, line by line.
std::string ReadInChunks(const std::string& bytes, std::size_t chunk, std::int64_t& lines) {
  std::vector<std::int64_t> counted, readerCounted;
  DocTextReader reader(0, [&](std::int64_t n) { readerCounted.push_back(n); });
  LineCounter counter([&](std::int64_t n) { counted.push_back(n); });
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    reader.Feed(std::string_view(bytes).substr(at, chunk));
    counter.Feed(std::string_view(bytes).substr(at, chunk));
  }
  counter.Finish();
  lines = counter.lines();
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

TEST(ReadInputFile, HandsOverTheRawBytesAfterTheSize) {
  test_support::TempDir dir;
  const std::string bytes = "a\r\n\xE9\xC3\xA9" + std::string(3u << 20, 'x');  // several reads
  test_support::WriteFile(dir.path() / "page.html", bytes);
  std::vector<std::uintmax_t> sizes;
  std::string read;
  ReadInputFile((dir.path() / "page.html").string(),
                [&](std::uintmax_t size) { sizes.push_back(size); },
                [&](std::string_view piece) {
                  EXPECT_EQ(sizes.size(), 1u);
                  read += piece;
                });
  EXPECT_EQ(sizes, std::vector<std::uintmax_t>{bytes.size()});
  EXPECT_TRUE(read == bytes);
  EXPECT_THROW(ReadInputFile((dir.path() / "gone.html").string(), [](std::uintmax_t) {},
                             [](std::string_view) {}),
               RunFailure);
}

TEST(DocText, CutsTablesWithoutDisturbingWhatIsLeft) {
  DocText doc(" abc<x>def<y>ghi");
  EXPECT_EQ(doc.Contiguous(4, 7), "<x>");
  doc.Cut(4, 7);
  EXPECT_EQ(doc.str(), " abcdef<y>ghi");
  EXPECT_EQ(doc.rest(), "def<y>ghi");
  doc.Cut(4, 10);  // through the rest
  EXPECT_EQ(doc.str(), " abcghi");
  EXPECT_EQ(doc.size(), 7u);
  EXPECT_EQ(doc.AroundHeadEnd(2), "bcgh");

  // Dropping the head keeps its last bytes in front of the untouched rest.
  EXPECT_EQ(doc.DropHead(2), 2u);
  EXPECT_EQ(doc.str(), "bcghi");
  EXPECT_EQ(doc.head_size(), 2u);
  EXPECT_EQ(doc.rest(), "ghi");
  EXPECT_EQ(doc.Contiguous(1, 4), "cgh");
  doc.Cut(1, 3);
  EXPECT_EQ(doc.str(), "bhi");
  EXPECT_EQ(doc.DropHead(5), 0u);  // more than the head keeps all of it
  EXPECT_EQ(doc.str(), "bhi");
}

}  // namespace
}  // namespace nimbrell
