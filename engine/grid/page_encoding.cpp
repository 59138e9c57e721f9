#include "grid/page_encoding.h"

#include <string>
#include <utility>

#include "grid/encoding_decoder.h"
#include "grid/meta_prescan.h"
#include "lexbor/encoding/encoding.h"
#include "text/byte_scan.h"
#include "text/text.h"
#include "text/utf8_repair.h"

namespace nimbrell {
namespace {

// The length of the longest prefix that is valid UTF-8.
std::size_t ValidUtf8Prefix(std::string_view bytes) {
  const char* const end = bytes.data() + bytes.size();
  return static_cast<std::size_t>(FindIllFormed(bytes.data(), end) - bytes.data());
}

// Valid UTF-8 comes back as it is; otherwise decoded as a browser decodes
// it, every maximal ill-formed part one U+FFFD.
std::string KeepOrDecodeUtf8(std::string bytes, std::size_t validPrefix) {
  if (validPrefix == bytes.size()) return bytes;
  std::string out = bytes.substr(0, validPrefix);
  AppendRepairedUtf8(out, std::string_view(bytes).substr(validPrefix), IllFormedUtf8::MaximalPart);
  return out;
}

const lxb_encoding_data_t& Encoding(lxb_encoding_t encoding) {
  return *lxb_encoding_data(encoding);
}

// The first bytes of the page, as many as the prescan reads.
std::string Head(const PagePieces& page) {
  constexpr std::size_t kHeadBytes = 1024;
  std::string head;
  for (std::size_t i = 0; i < page.count() && head.size() < kHeadBytes; ++i) {
    head.append(page.At(i).substr(0, kHeadBytes - head.size()));
  }
  return head;
}

bool StartsWithByteOrderMark(std::string_view bytes) {
  return bytes.starts_with(kUtf8ByteOrderMark) || bytes.starts_with("\xFF\xFE") ||
         bytes.starts_with("\xFE\xFF");
}

// Whether DecodePage would hand the page back as it is: no byte order mark,
// UTF-8 or no encoding named, and valid UTF-8 throughout.
bool KeepsItsBytes(const PagePieces& page, std::string_view transportEncoding) {
  const std::string head = Head(page);
  if (StartsWithByteOrderMark(head)) return false;
  const lxb_encoding_data_t* declared = EncodingByLabel(transportEncoding);
  if (declared == nullptr) declared = PrescanEncoding(head);
  if (declared != nullptr && declared->encoding != LXB_ENCODING_UTF_8) return false;
  for (std::size_t i = 0; i < page.count(); ++i) {
    if (ValidUtf8Prefix(page.At(i)) != page.At(i).size()) return false;
  }
  return true;
}

}  // namespace

PagePieces DecodePage(PagePieces page, std::string_view transportEncoding) {
  if (KeepsItsBytes(page, transportEncoding)) return page;
  const std::size_t pieceBytes = page.piece_bytes();
  return PagePieces(DecodePage(page.TakeWhole(), transportEncoding), pieceBytes);
}

std::string DecodePage(std::string page, std::string_view transportEncoding) {
  const std::string_view bytes = page;
  if (bytes.starts_with(kUtf8ByteOrderMark)) {
    page.erase(0, kUtf8ByteOrderMark.size());
    const std::size_t valid = ValidUtf8Prefix(page);
    return KeepOrDecodeUtf8(std::move(page), valid);
  }
  if (bytes.substr(0, 2) == "\xFF\xFE")
    return DecodeInEncoding(Encoding(LXB_ENCODING_UTF_16LE), bytes.substr(2));
  if (bytes.substr(0, 2) == "\xFE\xFF")
    return DecodeInEncoding(Encoding(LXB_ENCODING_UTF_16BE), bytes.substr(2));
  const lxb_encoding_data_t* declared = EncodingByLabel(transportEncoding);
  if (declared == nullptr) declared = PrescanEncoding(bytes);
  if (declared == nullptr) {
    const std::size_t valid = ValidUtf8Prefix(bytes);
    if (valid == bytes.size()) return page;
    declared = &Encoding(LXB_ENCODING_WINDOWS_1252);
  }
  if (declared->encoding == LXB_ENCODING_UTF_8) {
    const std::size_t valid = ValidUtf8Prefix(bytes);
    return KeepOrDecodeUtf8(std::move(page), valid);
  }
  return DecodeInEncoding(*declared, bytes);
}

}  // namespace nimbrell
