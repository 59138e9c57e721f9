// A page's bytes kept in pieces: they join to the page, no piece is larger
// than asked, and a piece never ends inside a UTF-8 character of a page that
// is UTF-8, so that each piece can be checked and fed on its own.

#include "grid/page_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/byte_scan.h"

namespace nimbrell {
namespace {

bool IsValidUtf8(std::string_view bytes) {
  return FindIllFormed(bytes.data(), bytes.data() + bytes.size()) == bytes.data() + bytes.size();
}

TEST(PagePieces, JoinToThePageAndEndBetweenCharacters) {
  const struct {
    std::string_view page;
    bool utf8;
  } cases[] = {
      {"<td>plain</td>", true},
      {"<td>Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\xE6\x97\xA5\xE6\x9C\xAC</td>", true},
      {"a\xE2\x82"
       "b\x80\x80\x80\x80\x80\xF0\x9F",
       false},
  };
  for (const auto& c : cases) {
    for (std::size_t pieceBytes = 1; pieceBytes <= 9; ++pieceBytes) {
      // Taken in uneven steps, as input comes.
      PagePieces pieces(pieceBytes);
      for (std::size_t at = 0; at < c.page.size(); at += 5) pieces.Append(c.page.substr(at, 5));
      ASSERT_EQ(pieces.size(), c.page.size());
      std::string joined;
      for (std::size_t i = 0; i < pieces.count(); ++i) {
        const std::string_view piece = pieces.At(i);
        EXPECT_FALSE(piece.empty()) << pieceBytes;
        EXPECT_LE(piece.size(), pieceBytes);
        EXPECT_TRUE(!c.utf8 || pieceBytes < 4 || IsValidUtf8(piece)) << pieceBytes << " " << i;
        joined += piece;
      }
      EXPECT_EQ(joined, c.page) << pieceBytes;
      pieces.Release(0);
      EXPECT_TRUE(pieces.At(0).empty());
      EXPECT_EQ(PagePieces(c.page, pieceBytes).TakeWhole(), c.page) << pieceBytes;
    }
  }
}

}  // namespace
}  // namespace nimbrell
