#include "input/warc_record_head.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace nimbrell {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Calls field(name in lower case, value) for each "Name: value" line after
// the first; returns the first line.
template <typename Field>
std::string_view EachField(std::string_view text, Field field) {
  std::size_t end = text.find('\n');
  const std::string_view first = Trimmed(text.substr(0, end));
  while (end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = text.find('\n', start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    field(Lower(Trimmed(line.substr(0, colon))), Trimmed(line.substr(colon + 1)));
  }
  return first;
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && Lower(text.substr(0, start.size())) == start;
}

}  // namespace

WarcHead ParseWarcHead(std::string_view text) {
  WarcHead head;
  bool haveLength = false;
  const std::string_view version = EachField(text, [&](const std::string& name, std::string_view value) {
    if (name == "warc-type") head.type = Lower(value);
    if (name == "warc-target-uri") {
      // WARC 1.0 writes the URI in angle brackets at times.
      if (value.size() >= 2 && value.front() == '<' && value.back() == '>') {
        value = value.substr(1, value.size() - 2);
      }
      head.targetUri = value;
    }
    if (name == "warc-record-id") head.recordId = value;
    if (name == "warc-date") head.date = value;
    if (name == "content-type") head.contentType = value;
    if (name == "warc-truncated") head.truncated = value;
    if (name == "content-length") {
      const auto [end, error] =
          std::from_chars(value.data(), value.data() + value.size(), head.contentLength);
      haveLength = error == std::errc() && end == value.data() + value.size() && !value.empty();
    }
  });
  if (version != "WARC/1.0" && version != "WARC/1.1") {
    throw std::runtime_error("Not a WARC 1.0 or 1.1 record");
  }
  if (!haveLength) throw std::runtime_error("WARC record without a valid Content-Length");
  return head;
}

HttpHead ParseHttpHead(std::string_view text) {
  HttpHead head;
  const std::string_view status = EachField(text, [&](const std::string& name, std::string_view value) {
    if (name == "content-type") head.contentType = value;
    if (name == "transfer-encoding") head.transferEncoding = Lower(value);
    if (name == "content-encoding") head.contentEncoding = Lower(value);
  });
  const std::size_t space = status.find(' ');
  if (!StartsWithNoCase(status, "http/") || space == std::string_view::npos ||
      status.size() < space + 4) {
    throw std::runtime_error("Bad HTTP response head");
  }
  const std::string_view code = status.substr(space + 1, 3);
  const auto [end, error] = std::from_chars(code.data(), code.data() + 3, head.status);
  if (error != std::errc() || end != code.data() + 3 || head.status < 100) {
    throw std::runtime_error("Bad HTTP response head");
  }
  return head;
}

bool IsHtmlType(std::string_view contentType) {
  const std::string type = Lower(Trimmed(contentType.substr(0, contentType.find(';'))));
  return type == "text/html" || type == "application/xhtml+xml";
}

bool LooksLikeHtml(std::string_view start) {
  if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
  while (!start.empty() && std::isspace(static_cast<unsigned char>(start.front()))) {
    start.remove_prefix(1);
  }
  constexpr std::string_view kStarts[] = {"<!doctype html", "<html", "<head", "<body", "<table",
                                          "<script", "<title", "<div", "<p", "<!--", "<meta"};
  for (const std::string_view tag : kStarts) {
    if (!StartsWithNoCase(start, tag)) continue;
    if (tag == "<!--") return true;
    const char after = start.size() > tag.size() ? start[tag.size()] : ' ';
    if (after == ' ' || after == '>' || after == '\t' || after == '\n' || after == '\r') return true;
  }
  return false;
}

}  // namespace nimbrell
