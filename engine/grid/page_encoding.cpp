#include "grid/page_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "grid/encoding_labels.h"
#include "speed/byte_scan.h"
#include "text/text.h"
#include "text/utf16_decoder.h"

namespace nimbrell {
namespace {

constexpr std::size_t kPrescanWindow = 1024;

// ---- The prescan -------------------------------------------------------

bool IsPrescanBlank(unsigned char c) {
  return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

bool IsAsciiAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Attribute {
  std::string name;
  std::string value;
};

// Reads the bytes of the window. Running past its end ends the prescan with
// no encoding: the element there lies partly beyond the window.
class Prescan {
 public:
  explicit Prescan(std::string_view bytes) : b_(bytes.substr(0, kPrescanWindow)) {}

  std::string Run() {
    while (pos_ < b_.size()) {
      if (At("<!--")) {
        const std::size_t end = b_.find("-->", pos_ + 2);
        if (end == std::string_view::npos) return {};
        pos_ = end + 3;
      } else if (AtCaseless("<meta") && pos_ + 5 < b_.size() &&
                 (IsPrescanBlank(Byte(pos_ + 5)) || b_[pos_ + 5] == '/')) {
        pos_ += 5;
        std::optional<std::string> found = Meta();
        if (!found) return {};
        if (!found->empty()) return *found;
        ++pos_;
      } else if (b_[pos_] == '<' && pos_ + 1 < b_.size() &&
                 (IsAsciiAlpha(Byte(pos_ + 1)) ||
                  (b_[pos_ + 1] == '/' && pos_ + 2 < b_.size() && IsAsciiAlpha(Byte(pos_ + 2))))) {
        while (pos_ < b_.size() && !IsPrescanBlank(Byte(pos_)) && b_[pos_] != '>') ++pos_;
        for (;;) {
          std::optional<std::optional<Attribute>> attribute = NextAttribute();
          if (!attribute) return {};
          if (!*attribute) break;
        }
        ++pos_;
      } else if (At("<!") || At("</") || At("<?")) {
        const std::size_t end = b_.find('>', pos_ + 2);
        if (end == std::string_view::npos) return {};
        pos_ = end + 1;
      } else {
        ++pos_;
      }
    }
    return {};
  }

 private:
  unsigned char Byte(std::size_t at) const { return static_cast<unsigned char>(b_[at]); }
  bool At(std::string_view s) const { return b_.compare(pos_, s.size(), s) == 0; }
  bool AtCaseless(std::string_view s) const { return MatchesCaseless(b_, pos_, s); }

  // The encoding a meta element names: nullopt when the window ends inside
  // it, "" when it names none this prescan accepts.
  std::optional<std::string> Meta() {
    std::string seen;  // names already read, each followed by a blank
    bool gotPragma = false;
    std::optional<bool> needPragma;
    std::string charset;
    for (;;) {
      std::optional<std::optional<Attribute>> attribute = NextAttribute();
      if (!attribute) return std::nullopt;
      if (!*attribute) break;
      const Attribute& a = **attribute;
      const std::string key = " " + a.name + " ";
      if (seen.find(key) != std::string::npos) continue;
      seen += key;
      if (a.name == "http-equiv") {
        if (a.value == "content-type") gotPragma = true;
      } else if (a.name == "content") {
        std::string label = CharsetFromContent(a.value);
        if (charset.empty() && !label.empty() && !EncodingForLabel(label).name.empty()) {
          charset = label;
          needPragma = true;
        }
      } else if (a.name == "charset") {
        charset = a.value;
        needPragma = false;
      }
    }
    if (!needPragma || (*needPragma && !gotPragma)) return std::string();
    std::string name(EncodingForLabel(charset).name);
    if (name == "UTF-16LE" || name == "UTF-16BE") return std::string("UTF-8");
    if (name == "x-user-defined") return std::string("windows-1252");
    return name;
  }

  // The next attribute; nullopt inside when there is none (at a ">"),
  // nullopt outside when the window ends first.
  std::optional<std::optional<Attribute>> NextAttribute() {
    while (pos_ < b_.size() && (IsPrescanBlank(Byte(pos_)) || b_[pos_] == '/')) ++pos_;
    if (pos_ >= b_.size()) return std::nullopt;
    if (b_[pos_] == '>') return std::optional<Attribute>();
    Attribute a;
    for (;; ++pos_) {
      if (pos_ >= b_.size()) return std::nullopt;
      const unsigned char c = Byte(pos_);
      if (c == '=' && !a.name.empty()) {
        ++pos_;
        return Value(std::move(a));
      }
      if (IsPrescanBlank(c)) break;
      if (c == '/' || c == '>') return std::optional<Attribute>(std::move(a));
      a.name.push_back(static_cast<char>(FoldAscii(c)));
    }
    while (pos_ < b_.size() && IsPrescanBlank(Byte(pos_))) ++pos_;
    if (pos_ >= b_.size()) return std::nullopt;
    if (b_[pos_] != '=') return std::optional<Attribute>(std::move(a));
    ++pos_;
    return Value(std::move(a));
  }

  std::optional<std::optional<Attribute>> Value(Attribute a) {
    while (pos_ < b_.size() && IsPrescanBlank(Byte(pos_))) ++pos_;
    if (pos_ >= b_.size()) return std::nullopt;
    const char first = b_[pos_];
    if (first == '"' || first == '\'') {
      for (++pos_; pos_ < b_.size(); ++pos_) {
        if (b_[pos_] == first) {
          ++pos_;
          return std::optional<Attribute>(std::move(a));
        }
        a.value.push_back(static_cast<char>(FoldAscii(Byte(pos_))));
      }
      return std::nullopt;
    }
    if (first == '>') return std::optional<Attribute>(std::move(a));
    for (; pos_ < b_.size(); ++pos_) {
      if (IsPrescanBlank(Byte(pos_)) || b_[pos_] == '>')
        return std::optional<Attribute>(std::move(a));
      a.value.push_back(static_cast<char>(FoldAscii(Byte(pos_))));
    }
    return std::nullopt;
  }

  // The label after "charset=" in a Content-Type value, or "".
  static std::string CharsetFromContent(std::string_view s) {
    std::size_t at = 0;
    for (;;) {
      at = FindCaseless(s, at, "charset");
      if (at == kNotFound) return {};
      at += 7;
      while (at < s.size() && IsPrescanBlank(static_cast<unsigned char>(s[at]))) ++at;
      if (at < s.size() && s[at] == '=') break;
    }
    ++at;
    while (at < s.size() && IsPrescanBlank(static_cast<unsigned char>(s[at]))) ++at;
    if (at >= s.size()) return {};
    if (s[at] == '"' || s[at] == '\'') {
      const std::size_t end = s.find(s[at], at + 1);
      if (end == std::string_view::npos) return {};
      return std::string(s.substr(at + 1, end - at - 1));
    }
    std::size_t end = at;
    while (end < s.size() && !IsPrescanBlank(static_cast<unsigned char>(s[end])) && s[end] != ';')
      ++end;
    return std::string(s.substr(at, end - at));
  }

  std::string_view b_;
  std::size_t pos_ = 0;
};

// ---- Decoders ----------------------------------------------------------

// UTF-8 with every maximal ill-formed part replaced by one U+FFFD.
std::string DecodeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const std::size_t length = WellFormedUtf8Length(p, end);
    if (length != 0) {
      out.append(reinterpret_cast<const char*>(p), length);
      p += length;
      continue;
    }
    // Skip the lead byte and every continuation byte that could still have
    // belonged to its sequence.
    const unsigned char lead = *p++;
    std::size_t expected = lead >= 0xF0 && lead <= 0xF4   ? 3
                           : lead >= 0xE0 && lead <= 0xEF ? 2
                           : lead >= 0xC2 && lead <= 0xDF ? 1
                                                          : 0;
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    while (expected > 0 && p < end && *p >= low && *p <= high) {
      ++p;
      --expected;
      low = 0x80;
      high = 0xBF;
    }
    AppendUtf8(out, kReplacementCharacter);
  }
  return out;
}

// The length of the longest prefix that is valid UTF-8.
std::size_t ValidUtf8Prefix(std::string_view bytes) {
  const char* const end = bytes.data() + bytes.size();
  return static_cast<std::size_t>(FindIllFormed(bytes.data(), end) - bytes.data());
}

// Valid UTF-8 comes back as it is; otherwise decoded as DecodeUtf8 does.
std::string KeepOrDecodeUtf8(std::string bytes, std::size_t validPrefix) {
  if (validPrefix == bytes.size()) return bytes;
  std::string out = bytes.substr(0, validPrefix);
  out += DecodeUtf8(std::string_view(bytes).substr(validPrefix));
  return out;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  Utf16Decoder decoder(bigEndian);
  decoder.Decode(bytes, out);
  decoder.Finish(out);
  return out;
}

std::string DecodeWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) AppendUtf8(out, Windows1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

class Iconv {
 public:
  explicit Iconv(std::string_view name) : cd_(iconv_open("UTF-8", std::string(name).c_str())) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of [in, in + size) as it can and appends it to out;
  // returns the bytes consumed and sets error to 0, EILSEQ or EINVAL.
  std::size_t Convert(const char* in, std::size_t size, std::string& out, int& error) {
    char* source = const_cast<char*>(in);
    std::size_t left = size;
    error = 0;
    char buffer[16384];
    while (left > 0) {
      char* target = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t r = iconv(cd_, &source, &left, &target, &room);
      const int failure = r == static_cast<std::size_t>(-1) ? errno : 0;
      out.append(buffer, target - buffer);
      if (failure != 0 && failure != E2BIG) {
        error = failure;
        break;
      }
    }
    if (error == 0) {  // the end of a stateful encoding's input
      char* target = buffer;
      std::size_t room = sizeof buffer;
      iconv(cd_, nullptr, nullptr, &target, &room);
      out.append(buffer, target - buffer);
    }
    return size - left;
  }

  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t cd_;
};

// The bytes in a charset iconv knows; nullopt when it does not know it.
// Where the main conversion rejects a character, the superset (when there
// is one) is tried on it; what neither takes becomes U+FFFD.
std::optional<std::string> DecodeWithIconv(std::string_view bytes, const WebEncoding& encoding) {
  Iconv main(encoding.iconvName);
  if (!main.ok()) return std::nullopt;
  std::optional<Iconv> extra;
  if (!encoding.iconvExtra.empty()) extra.emplace(encoding.iconvExtra);
  std::string out;
  out.reserve(bytes.size() * 2);
  std::size_t at = 0;
  while (at < bytes.size()) {
    int error = 0;
    at += main.Convert(bytes.data() + at, bytes.size() - at, out, error);
    if (error == 0) break;
    main.Reset();
    std::size_t taken = 0;
    if (extra && extra->ok()) {
      for (std::size_t n = 1; n <= 4 && at + n <= bytes.size(); ++n) {
        std::string piece;
        int extraError = 0;
        extra->Reset();
        if (extra->Convert(bytes.data() + at, n, piece, extraError) == n && extraError == 0) {
          out += piece;
          taken = n;
          break;
        }
        if (extraError == EILSEQ) break;
      }
    }
    if (taken == 0) {
      AppendUtf8(out, kReplacementCharacter);
      taken = error == EINVAL ? bytes.size() - at : 1;
    }
    at += taken;
  }
  return out;
}

}  // namespace

std::string PrescanEncoding(std::string_view bytes) { return Prescan(bytes).Run(); }

std::string DecodePage(std::string page) {
  const std::string_view bytes = page;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    page.erase(0, 3);
    const std::size_t valid = ValidUtf8Prefix(page);
    return KeepOrDecodeUtf8(std::move(page), valid);
  }
  if (bytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return DecodeUtf16(bytes.substr(2), true);
  const std::string declared = PrescanEncoding(bytes);
  if (declared == "UTF-8") {
    const std::size_t valid = ValidUtf8Prefix(bytes);
    return KeepOrDecodeUtf8(std::move(page), valid);
  }
  if (declared == "windows-1252") return DecodeWindows1252(bytes);
  if (!declared.empty()) {
    const WebEncoding encoding = EncodingForLabel(declared);
    if (!encoding.iconvName.empty()) {
      if (std::optional<std::string> text = DecodeWithIconv(bytes, encoding)) return *text;
    }
  }
  if (ValidUtf8Prefix(bytes) == bytes.size()) return page;
  return DecodeWindows1252(bytes);
}

}  // namespace nimbrell
