#include "output/json_text.h"

#include <string>

#include "text/utf8_repair.h"

namespace nimbrell {
namespace {

bool IsPlain(unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; }

void AppendControl(std::string& out, unsigned char c) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += "\\u00";
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 0xF]);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  std::string repaired;
  if (FirstToRepair(text, Noncharacters::Kept) != text.size()) {
    repaired = RepairedUtf8(text, IllFormedUtf8::EachByte);
    text = repaired;
  }
  out.push_back('"');
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = bytes + text.size();
  const unsigned char* p = bytes;
  while (p < end) {
    const unsigned char* run = p;
    while (p < end && IsPlain(*p)) ++p;
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    if (p == end) break;
    if (*p == '"' || *p == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(*p++));
    } else {
      AppendControl(out, *p++);
    }
  }
  out.push_back('"');
}

void AppendJsonCell(std::string& out, std::string_view text, std::span<const std::string> links) {
  if (links.empty()) {
    AppendJsonString(out, text);
    return;
  }
  out += "{\"text\": ";
  AppendJsonString(out, text);
  out += ", \"links\": [";
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (i > 0) out += ", ";
    AppendJsonString(out, links[i]);
  }
  out += "]}";
}

void AppendJsonTableHead(std::string& out, std::int64_t tableNo, const TableShape& shape) {
  out += "\"number\": " + std::to_string(tableNo);
  // A table of a run that reads no kinds shows none.
  if (!shape.kind.empty()) {
    out += ", \"kind\": ";
    AppendJsonString(out, shape.kind);
  }
  out += ", \"caption\": ";
  AppendJsonString(out, shape.caption);
  out += ", \"rows\": " + std::to_string(shape.rows);
  out += ", \"columns\": " + std::to_string(shape.columns);
  out += ", \"head_rows\": " + std::to_string(shape.headRows);
  out += shape.cut ? ", \"cut\": true" : ", \"cut\": false";
  out += ", \"cells\": [";
}

}  // namespace nimbrell
