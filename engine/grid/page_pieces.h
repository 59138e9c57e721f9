#pragma once

// A page's bytes kept in pieces of up to kPagePieceBytes, each in memory of
// its own, so that the parse can give a piece back to the system as soon as
// the parser has taken it: at the end of a long page's parse the tree is all
// that is held, not the tree and the page.
//
// A piece ends after a whole UTF-8 character where it can (the bytes of a
// character begun at the end of a full piece move on to the next one), so
// with pieces of 4 bytes or more a page is valid UTF-8 exactly when each of
// its pieces is.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "memory/huge_pages.h"

namespace nimbrell {

// A huge page: a piece that fills one is written without a fault per 4 KiB.
inline constexpr std::size_t kPagePieceBytes = kHugePageSize;

class PagePieces {
 public:
  using Piece = std::vector<char, HugePageAllocator<char>>;

  explicit PagePieces(std::size_t pieceBytes = kPagePieceBytes)
      : pieceBytes_(pieceBytes == 0 ? 1 : pieceBytes) {}
  // The text as it is, in pieces.
  explicit PagePieces(std::string_view text, std::size_t pieceBytes = kPagePieceBytes);

  // The page's size when it is known, so that its last piece is no larger
  // than it needs to be.
  void Expect(std::size_t size) { expected_ = size; }
  void Append(std::string_view bytes);

  std::size_t size() const { return size_; }
  std::size_t count() const { return pieces_.size(); }
  std::size_t piece_bytes() const { return pieceBytes_; }
  std::string_view At(std::size_t index) const {
    return {pieces_[index].data(), pieces_[index].size()};
  }
  // Gives the piece's memory back; it reads as empty from then on.
  void Release(std::size_t index) { Piece().swap(pieces_[index]); }
  // The whole page in one string; the pieces are given back.
  std::string TakeWhole();

 private:
  void StartPiece();

  std::size_t pieceBytes_;
  std::vector<Piece> pieces_;
  std::size_t size_ = 0;
  std::size_t expected_ = 0;
};

}  // namespace nimbrell
