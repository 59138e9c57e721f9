#include "grid/grid_line.h"

#include "text/text.h"

namespace nimbrell {
namespace {

bool NeedsQuotes(std::string_view text, SeparatorMode mode) {
  switch (mode) {
    case SeparatorMode::Tab: return text.starts_with('"');
    case SeparatorMode::CommaAllQuote: return true;
    case SeparatorMode::CommaAlphaQuote:
      if (HasLetters(text)) return true;
      break;
    case SeparatorMode::Comma: break;
  }
  return text.find_first_of(",\"") != std::string_view::npos;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendField(std::string& out, std::string_view text, SeparatorMode mode) {
  if (NeedsQuotes(text, mode)) {
    AppendQuoted(out, text);
  } else {
    out.append(text);
  }
}

}  // namespace

std::string GridField(std::string_view text, SeparatorMode mode) {
  std::string out;
  AppendField(out, text, mode);
  return out;
}

void AppendGridLine(std::string& out, std::span<const std::string_view> fields,
                    SeparatorMode mode) {
  if (mode != SeparatorMode::Tab && fields.size() == 1 && fields.front().empty()) {
    AppendQuoted(out, {});
    return;
  }
  const char separator = mode == SeparatorMode::Tab ? '\t' : ',';
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(separator);
    AppendField(out, fields[i], mode);
  }
}

}  // namespace nimbrell
