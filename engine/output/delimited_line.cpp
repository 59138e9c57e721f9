#include "output/delimited_line.h"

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
  // A line break outside quotes would end the record.
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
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

void AppendLinkedText(std::string& out, std::string_view text, std::span<const std::string> links) {
  out.append(text);
  bool empty = text.empty();
  for (const std::string& link : links) {
    if (!empty) out.push_back(' ');
    out.push_back('<');
    out.append(link);
    out.push_back('>');
    empty = false;
  }
}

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

void AppendGridLine(std::string& out, std::span<const std::string_view> fields,
                    const RowLinks* links, SeparatorMode mode) {
  const bool lone = fields.size() == 1 && links != nullptr && links->Of(0).empty();
  if (links == nullptr || lone) return AppendGridLine(out, fields, mode);
  const char separator = mode == SeparatorMode::Tab ? '\t' : ',';
  std::string linked;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(separator);
    const std::span<const std::string> cellLinks = links->Of(i);
    if (cellLinks.empty()) {
      AppendField(out, fields[i], mode);
      continue;
    }
    linked.clear();
    AppendLinkedText(linked, fields[i], cellLinks);
    AppendField(out, linked, mode);
  }
}

std::size_t GridLineBound(std::span<const std::string_view> fields, const RowLinks* links) {
  std::size_t bytes = 2;  // the quotes of a lone empty field
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::size_t text = fields[i].size();
    if (links != nullptr) {
      for (const std::string& link : links->Of(i)) text += link.size() + 3;
    }
    bytes += 2 * text + 3;
  }
  return bytes;
}

}  // namespace nimbrell
