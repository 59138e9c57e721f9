// Fuzzes the web archive reader: the input, plain or (by its last byte)
// cut in two gzip members, is read as an archive, every page read through.
//
// Properties:
// - reading ends: each record is a page, skipped, or a WarcRecordFailure
//   after which the next goes on, and the archive comes to its end;
// - a record's place lies within the file, and a page's bytes stay within
//   the limit given.

#include <zlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "nimbrell/warc.h"

namespace {

namespace fs = std::filesystem;
using namespace nimbrell;

std::string Gzipped(const std::string& bytes) {
  z_stream zip{};
  deflateInit2(&zip, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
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

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size - 1);
  const unsigned choice = data[size - 1];
  std::string bytes = input;
  if (choice & 1) {
    const std::size_t half = input.size() / 2;
    bytes = Gzipped(input.substr(0, half)) + Gzipped(input.substr(half));
  }
  const fs::path path = fs::temp_directory_path() / ("nimbrell-fuzz-warc-" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary) << bytes;
  constexpr std::uint64_t kLimit = 1 << 20;
  {
    WarcArchive archive(path.string(), kLimit);
    for (;;) {
      try {
        if (!archive.Next()) break;
        std::uint64_t read = 0;
        try {
          archive.page().Read([&](std::string_view piece) { read += piece.size(); },
                              [] { return true; });
        } catch (const std::runtime_error&) {
          // A broken payload fails its page.
        }
        Check(read <= kLimit + 64 * 1024);
        archive.FinishRecord();
        const WarcRecord& record = archive.record();
        Check(record.offset <= bytes.size());
        Check(!record.length || record.offset + *record.length <= bytes.size());
      } catch (const WarcRecordFailure& failure) {
        Check(failure.offset() <= bytes.size());
      }
    }
  }
  fs::remove(path);
  return 0;
}
