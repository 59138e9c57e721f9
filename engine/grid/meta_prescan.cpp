#include "grid/meta_prescan.h"

#include <optional>
#include <string>
#include <utility>

#include "lexbor/encoding/encoding.h"
#include "lexbor/html/encoding.h"
#include "text/ascii_caseless.h"
#include "text/html_whitespace.h"
#include "text/text.h"

// The walk over tags and attributes is ours rather than lexbor's
// lxb_html_encoding_prescan: lexbor's keeps every charset it meets and hands
// back the first, even when its label is empty or unknown, so a
// <meta charset=""> or a misspelt label would hide a later meta that names
// a real encoding, and a charset and a content attribute of one meta would
// both count. The pieces that do follow the standard are lexbor's: the
// charset inside a content attribute (lxb_html_encoding_content) and the
// table of labels (lxb_encoding_data_by_pre_name).

namespace nimbrell {
namespace {

constexpr std::size_t kPrescanWindow = 1024;

bool IsAsciiAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

const lxb_encoding_data_t* EncodingForLabel(std::string_view label) {
  return lxb_encoding_data_by_pre_name(reinterpret_cast<const lxb_char_t*>(label.data()),
                                       label.size());
}

// The encoding a Content-Type value names after "charset=", or nullptr.
const lxb_encoding_data_t* EncodingForContent(std::string_view value) {
  const auto* begin = reinterpret_cast<const lxb_char_t*>(value.data());
  const lxb_char_t* nameEnd = nullptr;
  const lxb_char_t* name = lxb_html_encoding_content(begin, begin + value.size(), &nameEnd);
  if (name == nullptr) return nullptr;
  return lxb_encoding_data_by_pre_name(name, static_cast<std::size_t>(nameEnd - name));
}

// A UTF-16 page without a byte order mark that opens with an XML
// declaration: "<?x" in either byte order.
const lxb_encoding_data_t* Utf16XmlDeclaration(std::string_view b) {
  if (b.substr(0, 6) == std::string_view("<\0?\0x\0", 6))
    return lxb_encoding_data(LXB_ENCODING_UTF_16LE);
  if (b.substr(0, 6) == std::string_view("\0<\0?\0x", 6))
    return lxb_encoding_data(LXB_ENCODING_UTF_16BE);
  return nullptr;
}

struct Attribute {
  std::string name;
  std::string value;
};

// What one meta element declares, gathered attribute by attribute. A
// charset attribute always sets the charset (an empty or unknown label
// makes it a failure, not "none"); a content attribute sets it only while
// there is none yet.
struct MetaDeclaration {
  bool gotPragma = false;
  std::optional<bool> needPragma;
  bool hasCharset = false;
  const lxb_encoding_data_t* charset = nullptr;  // nullptr: failure

  void Take(const Attribute& a) {
    if (a.name == "http-equiv") {
      if (a.value == "content-type") gotPragma = true;
    } else if (a.name == "content") {
      const lxb_encoding_data_t* found = EncodingForContent(a.value);
      if (found != nullptr && !hasCharset) Set(found, true);
    } else if (a.name == "charset") {
      Set(EncodingForLabel(a.value), false);
    }
  }

  // The encoding the element declares, or nullptr.
  const lxb_encoding_data_t* Result() const {
    if (!needPragma || (*needPragma && !gotPragma) || charset == nullptr) return nullptr;
    if (charset->encoding == LXB_ENCODING_UTF_16LE || charset->encoding == LXB_ENCODING_UTF_16BE)
      return lxb_encoding_data(LXB_ENCODING_UTF_8);
    if (charset->encoding == LXB_ENCODING_X_USER_DEFINED)
      return lxb_encoding_data(LXB_ENCODING_WINDOWS_1252);
    return charset;
  }

 private:
  void Set(const lxb_encoding_data_t* encoding, bool pragma) {
    charset = encoding;
    hasCharset = true;
    needPragma = pragma;
  }
};

// Reads the bytes of the window. Running past its end ends the prescan with
// no encoding: the element there lies partly beyond the window.
class Prescan {
 public:
  explicit Prescan(std::string_view bytes) : b_(bytes.substr(0, kPrescanWindow)) {}

  const lxb_encoding_data_t* Run() {
    if (const lxb_encoding_data_t* utf16 = Utf16XmlDeclaration(b_)) return utf16;
    while (pos_ < b_.size()) {
      if (At("<!--")) {
        const std::size_t end = b_.find("-->", pos_ + 2);
        if (end == std::string_view::npos) return nullptr;
        pos_ = end + 3;
      } else if (AtMeta()) {
        pos_ += 5;
        std::optional<const lxb_encoding_data_t*> found = Meta();
        if (!found) return nullptr;
        if (*found != nullptr) return *found;
        ++pos_;
      } else if (AtTag()) {
        if (!SkipTag()) return nullptr;
      } else if (At("<!") || At("</") || At("<?")) {
        const std::size_t end = b_.find('>', pos_ + 2);
        if (end == std::string_view::npos) return nullptr;
        pos_ = end + 1;
      } else {
        ++pos_;
      }
    }
    return nullptr;
  }

 private:
  unsigned char Byte(std::size_t at) const { return static_cast<unsigned char>(b_[at]); }
  bool At(std::string_view s) const { return b_.compare(pos_, s.size(), s) == 0; }

  bool AtMeta() const {
    return MatchesCaseless(b_, pos_, "<meta") && pos_ + 5 < b_.size() &&
           (IsHtmlWhitespace(Byte(pos_ + 5)) || b_[pos_ + 5] == '/');
  }

  // "<" and a letter, or "</" and a letter.
  bool AtTag() const {
    if (b_[pos_] != '<' || pos_ + 1 >= b_.size()) return false;
    if (IsAsciiAlpha(Byte(pos_ + 1))) return true;
    return b_[pos_ + 1] == '/' && pos_ + 2 < b_.size() && IsAsciiAlpha(Byte(pos_ + 2));
  }

  // Passes over a tag and its attributes; false when the window ends first.
  bool SkipTag() {
    while (pos_ < b_.size() && !IsHtmlWhitespace(Byte(pos_)) && b_[pos_] != '>') ++pos_;
    for (;;) {
      std::optional<std::optional<Attribute>> attribute = NextAttribute();
      if (!attribute) return false;
      if (!*attribute) break;
    }
    ++pos_;
    return true;
  }

  // The encoding a meta element declares: nullopt when the window ends
  // inside it, nullptr when it declares none.
  std::optional<const lxb_encoding_data_t*> Meta() {
    std::string seen;  // names already read, each followed by a blank
    MetaDeclaration declaration;
    for (;;) {
      std::optional<std::optional<Attribute>> attribute = NextAttribute();
      if (!attribute) return std::nullopt;
      if (!*attribute) break;
      const std::string key = " " + (*attribute)->name + " ";
      if (seen.find(key) != std::string::npos) continue;
      seen += key;
      declaration.Take(**attribute);
    }
    return declaration.Result();
  }

  // The next attribute; nullopt inside when there is none (at a ">"),
  // nullopt outside when the window ends first.
  std::optional<std::optional<Attribute>> NextAttribute() {
    while (pos_ < b_.size() && (IsHtmlWhitespace(Byte(pos_)) || b_[pos_] == '/')) ++pos_;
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
      if (IsHtmlWhitespace(c)) break;
      if (c == '/' || c == '>') return std::optional<Attribute>(std::move(a));
      a.name.push_back(static_cast<char>(FoldAscii(c)));
    }
    while (pos_ < b_.size() && IsHtmlWhitespace(Byte(pos_))) ++pos_;
    if (pos_ >= b_.size()) return std::nullopt;
    if (b_[pos_] != '=') return std::optional<Attribute>(std::move(a));
    ++pos_;
    return Value(std::move(a));
  }

  std::optional<std::optional<Attribute>> Value(Attribute a) {
    while (pos_ < b_.size() && IsHtmlWhitespace(Byte(pos_))) ++pos_;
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
      if (IsHtmlWhitespace(Byte(pos_)) || b_[pos_] == '>')
        return std::optional<Attribute>(std::move(a));
      a.value.push_back(static_cast<char>(FoldAscii(Byte(pos_))));
    }
    return std::nullopt;
  }

  std::string_view b_;
  std::size_t pos_ = 0;
};

}  // namespace

const lxb_encoding_data_t* PrescanEncoding(std::string_view bytes) { return Prescan(bytes).Run(); }

}  // namespace nimbrell
