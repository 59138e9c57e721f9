#pragma once

// Web archives made for tests: records of each shape the reader meets,
// written plain, one gzip member per record, or one member for the whole.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace nimbrell::testing {

// The bytes as one gzip member.
inline std::string Gzipped(const std::string& bytes) {
  z_stream zip{};
  if (deflateInit2(&zip, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&zip, bytes.size()) + 32, '\0');
  zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zip.avail_in = static_cast<uInt>(bytes.size());
  zip.next_out = reinterpret_cast<Bytef*>(out.data());
  zip.avail_out = static_cast<uInt>(out.size());
  deflate(&zip, Z_FINISH);
  out.resize(zip.total_out);
  deflateEnd(&zip);
  return out;
}

// What a gzip member inflates to (the first member only).
inline std::string Gunzipped(const std::string& bytes) {
  z_stream zip{};
  inflateInit2(&zip, 15 + 16);
  std::string out;
  char piece[16384];
  zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zip.avail_in = static_cast<uInt>(bytes.size());
  int status = Z_OK;
  while (status == Z_OK) {
    zip.next_out = reinterpret_cast<Bytef*>(piece);
    zip.avail_out = sizeof piece;
    status = inflate(&zip, Z_NO_FLUSH);
    out.append(piece, sizeof piece - zip.avail_out);
    if (status == Z_BUF_ERROR) break;
  }
  inflateEnd(&zip);
  return out;
}

// The body in HTTP chunks of at most `size` bytes.
inline std::string Chunked(const std::string& body, std::size_t size = 7) {
  std::string out;
  char hex[32];
  for (std::size_t at = 0; at < body.size(); at += size) {
    const std::string piece = body.substr(at, size);
    std::snprintf(hex, sizeof hex, "%zx;ext=1\r\n", piece.size());
    out += hex + piece + "\r\n";
  }
  return out + "0\r\n\r\n";
}

// An HTTP response: its status line, the header lines given (each ended by
// CR LF), and the body as it is.
inline std::string HttpResponse(const std::string& headers, const std::string& body,
                                int status = 200) {
  return "HTTP/1.1 " + std::to_string(status) + " OK\r\n" + headers + "\r\n" + body;
}

// One WARC record: its head (version, type, target URI, id, date, the
// extra header lines, Content-Length) and its block.
inline std::string WarcRecordText(const std::string& type, const std::string& uri,
                                  const std::string& block, const std::string& extra = "",
                                  const std::string& version = "WARC/1.1") {
  static int serial = 0;
  std::string head = version + "\r\nWARC-Type: " + type + "\r\n";
  if (!uri.empty()) head += "WARC-Target-URI: " + uri + "\r\n";
  head += "WARC-Record-ID: <urn:uuid:00000000-0000-0000-0000-" + std::to_string(100000000000 + ++serial) +
          ">\r\nWARC-Date: 2024-05-01T12:00:00Z\r\n" + extra;
  head += "Content-Length: " + std::to_string(block.size()) + "\r\n\r\n";
  return head + block + "\r\n\r\n";
}

// A response record of an HTML page.
inline std::string HtmlResponse(const std::string& uri, const std::string& html,
                                const std::string& headers = "Content-Type: text/html\r\n") {
  return WarcRecordText("response", uri, HttpResponse(headers, html),
                        "Content-Type: application/http; msgtype=response\r\n");
}

enum class WarcPacking { Plain, MemberPerRecord, WholeFile };

// The archive of the records, and where each record lies in it (its
// member, for MemberPerRecord; its bytes, for Plain).
struct WarcBytes {
  std::string bytes;
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint64_t> lengths;
};

inline WarcBytes PackedWarc(const std::vector<std::string>& records, WarcPacking packing) {
  WarcBytes out;
  std::string whole;
  for (const std::string& record : records) {
    const std::string piece = packing == WarcPacking::MemberPerRecord ? Gzipped(record) : record;
    out.offsets.push_back(out.bytes.size());
    out.lengths.push_back(piece.size());
    out.bytes += piece;
  }
  if (packing == WarcPacking::WholeFile) out.bytes = Gzipped(out.bytes);
  return out;
}

}  // namespace nimbrell::testing
