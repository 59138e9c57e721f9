// nimbrell-bench-warc ARCHIVE PAGE...: writes a web archive of the pages,
// as a crawl stores them: each page a response record ("text/html") in a
// gzip member of its own, after a warcinfo record.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Gzipped(const std::string& bytes) {
  z_stream zip{};
  deflateInit2(&zip, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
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

std::string Record(const std::string& type, const std::string& uri, int serial,
                   const std::string& contentType, const std::string& block) {
  std::string head = "WARC/1.1\r\nWARC-Type: " + type + "\r\n";
  if (!uri.empty()) head += "WARC-Target-URI: " + uri + "\r\n";
  char id[64];
  std::snprintf(id, sizeof id, "<urn:uuid:00000000-0000-4000-8000-%012d>", serial);
  head += std::string("WARC-Record-ID: ") + id + "\r\nWARC-Date: 2026-01-01T00:00:00Z\r\n";
  head += "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(block.size()) +
          "\r\n\r\n";
  return head + block + "\r\n\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: nimbrell-bench-warc ARCHIVE PAGE...\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << Gzipped(Record("warcinfo", "", 0, "application/warc-fields", "software: bench\r\n"));
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string page(std::istreambuf_iterator<char>(in), {});
    const std::string http = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                             "Content-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page;
    const std::string uri = "https://bench.example/" + std::to_string(i - 1) + "/";
    out << Gzipped(Record("response", uri, i, "application/http; msgtype=response", http));
  }
  return out.good() ? 0 : 1;
}
