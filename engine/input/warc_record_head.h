#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrell {

// The named fields of a WARC record's head that a page needs.
struct WarcHead {
  std::string type;  // WARC-Type, in lower case: "response", "resource", ...
  std::uint64_t contentLength = 0;
  std::string targetUri;
  std::string recordId;
  std::string date;
  std::string contentType;  // of the record's block
  std::string truncated;    // WARC-Truncated's reason, or ""
};

// The head of an HTTP response that a page needs.
struct HttpHead {
  int status = 0;
  std::string contentType;
  std::string transferEncoding;  // in lower case
  std::string contentEncoding;   // in lower case
};

// A WARC head, from its version line to its last field (without the blank
// line that ends it). Throws std::runtime_error when it is none: no
// "WARC/1.0" or "WARC/1.1" line, or no valid Content-Length.
WarcHead ParseWarcHead(std::string_view text);

// An HTTP response head, from its status line to its last field. Throws
// std::runtime_error when its status line is none ("HTTP/1.1 200 OK").
HttpHead ParseHttpHead(std::string_view text);

// Whether a Content-Type names an HTML page (text/html or
// application/xhtml+xml, parameters aside).
bool IsHtmlType(std::string_view contentType);

// Whether the first bytes of a payload look like HTML, as a browser sniffs
// a page that names no type: after white space (and a UTF-8 byte order
// mark), a tag that only HTML begins with, or a comment.
bool LooksLikeHtml(std::string_view start);

}  // namespace nimbrell
