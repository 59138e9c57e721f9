#include "grid/page_pieces.h"

#include <algorithm>

namespace nimbrell {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bytes a UTF-8 character that starts with lead takes (1 for a byte that
// starts none).
std::size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// Where a full piece is cut: before the last character when that character
// is not whole yet, else at its end. Bytes that end no character whatever
// comes next (a page that is not UTF-8), and a piece that holds nothing
// before the character, are cut at the end.
std::size_t CutPoint(const PagePieces::Piece& piece) {
  const std::size_t size = piece.size();
  const std::size_t lowest = size > 3 ? size - 3 : 0;
  for (std::size_t at = size; at-- > lowest;) {
    const auto byte = static_cast<unsigned char>(piece[at]);
    if (IsContinuation(byte)) continue;
    return at > 0 && at + CharacterLength(byte) > size ? at : size;
  }
  return size;
}

}  // namespace

PagePieces::PagePieces(std::string_view text, std::size_t pieceBytes) : PagePieces(pieceBytes) {
  Expect(text.size());
  Append(text);
}

void PagePieces::StartPiece() {
  Piece next;
  std::size_t cut = 0;
  if (!pieces_.empty()) cut = CutPoint(pieces_.back());
  const std::size_t carried = pieces_.empty() ? 0 : pieces_.back().size() - cut;
  const std::size_t left = expected_ > size_ ? expected_ - size_ : 0;
  next.reserve(std::clamp<std::size_t>(left + carried, 1, pieceBytes_));
  if (carried != 0) {
    Piece& full = pieces_.back();
    next.insert(next.end(), full.begin() + static_cast<std::ptrdiff_t>(cut), full.end());
    full.resize(cut);
  }
  pieces_.push_back(std::move(next));
}

void PagePieces::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (pieces_.empty() || pieces_.back().size() >= pieceBytes_) StartPiece();
    Piece& piece = pieces_.back();
    const std::size_t room = pieceBytes_ - std::min(piece.size(), pieceBytes_);
    const std::string_view part = bytes.substr(0, room);
    piece.insert(piece.end(), part.begin(), part.end());
    size_ += part.size();
    bytes.remove_prefix(part.size());
  }
}

std::string PagePieces::TakeWhole() {
  std::string whole;
  whole.reserve(size_);
  for (Piece& piece : pieces_) {
    whole.append(piece.data(), piece.size());
    Piece().swap(piece);
  }
  pieces_.clear();
  size_ = 0;
  return whole;
}

}  // namespace nimbrell
