#include "nimbrell/warc.h"

#include <sys/stat.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

#include "input/content_type.h"
#include "input/warc_archive_bytes.h"
#include "input/warc_payload.h"
#include "input/warc_record_head.h"

namespace nimbrell {
namespace {

constexpr std::size_t kMaxHead = 64 * 1024;
constexpr std::size_t kPiece = 64 * 1024;
constexpr std::size_t kSniffed = 1024;

bool EndsWith(std::string_view text, std::string_view end) { return text.ends_with(end); }

std::string NameOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Reads a head through the blank line that ends it (CR LF CR LF, or LF LF),
// which is left out; take gives one byte, or -1 at the end.
std::string ReadHead(const std::function<int()>& take, const char* what) {
  std::string head;
  for (;;) {
    const int c = take();
    if (c == -1) throw std::runtime_error(std::string(what) + " ends before its blank line");
    head.push_back(static_cast<char>(c));
    if (head.ends_with("\n\r\n") || head.ends_with("\n\n")) break;
    if (head.size() > kMaxHead) throw std::runtime_error(std::string(what) + " longer than 64 KiB");
  }
  while (!head.empty() && (head.back() == '\n' || head.back() == '\r')) head.pop_back();
  return head;
}

}  // namespace

bool IsWarcFile(const std::string& file) {
  if (EndsWith(file, ".warc") || EndsWith(file, ".warc.gz")) return true;
  // Only a regular file is looked into: a FIFO would be waited on, and
  // what was read of it lost to its run.
  struct stat status;
  if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  gzFile zip = gzopen(file.c_str(), "rb");  // reads a plain file as it is
  if (zip == nullptr) return false;
  std::array<char, 8> start{};
  const int got = gzread(zip, start.data(), static_cast<unsigned>(start.size()));
  gzclose(zip);
  return got >= 7 && std::memcmp(start.data(), "WARC/1.", 7) == 0;
}

std::string WarcBaseName(const std::string& file) {
  std::string name = NameOf(file);
  for (const std::string_view end : {".warc.gz", ".warc", ".gz"}) {
    if (name.size() > end.size() && name.ends_with(end)) return name.substr(0, name.size() - end.size());
  }
  return name.substr(0, name.rfind('.'));
}

// The page of a record: its payload, undone as it is read.
class RecordPage final : public PageReader {
 public:
  std::string Name() const override { return name; }
  std::string BaseName() const override { return baseName; }
  void Read(const std::function<void(std::string_view bytes)>& take,
            const std::function<bool()>& goOn) override;
  std::string TransportEncoding() const override { return charset; }

  std::string name;
  std::string baseName;
  std::string charset;
  std::string sniffed;  // the payload's first bytes, already read
  PullBytes payload;
  std::uint64_t maxBytes = 0;
};

void RecordPage::Read(const std::function<void(std::string_view bytes)>& take,
                      const std::function<bool()>& goOn) {
  std::uint64_t total = sniffed.size();
  if (!sniffed.empty()) take(sniffed);
  std::string piece(kPiece, '\0');
  while (goOn()) {
    const std::size_t got = payload(piece.data(), piece.size());
    if (got == 0) return;
    total += got;
    if (total > maxBytes) {
      throw std::runtime_error("Page larger than " + std::to_string(maxBytes >> 20) + " MiB");
    }
    take(std::string_view(piece.data(), got));
  }
}

struct WarcArchive::Reading {
  Reading(const std::string& path, std::uint64_t maxPageBytes)
      : bytes(path), baseName(WarcBaseName(path)), maxBytes(maxPageBytes) {}

  bool FindPage();
  bool Begin(const WarcHead& head);
  std::size_t ReadBlock(char* out, std::size_t size);
  void Drain();
  void EndRecord();
  [[noreturn]] void FailRecord(const std::string& why);

  ArchiveBytes bytes;
  std::string baseName;
  std::uint64_t maxBytes;
  WarcRecord record;
  RecordPage page;
  std::uint64_t blockLeft = 0;  // of the record in hand
  bool inRecord = false;
  bool aloneInMember = false;  // the record began its gzip member
  std::unique_ptr<ChunkedBody> chunked;
  std::unique_ptr<InflatedBody> inflated;
  std::int64_t pages = 0;
};

std::size_t WarcArchive::Reading::ReadBlock(char* out, std::size_t size) {
  const std::size_t got = bytes.Read(out, std::min<std::uint64_t>(size, blockLeft));
  blockLeft -= got;
  if (got == 0 && blockLeft > 0) {
    // The archive ends inside the record: what there is of it is the page.
    blockLeft = 0;
    if (record.truncated.empty()) record.truncated = "end of archive";
  }
  return got;
}

void WarcArchive::Reading::Drain() {
  std::array<char, 16 * 1024> scratch;
  while (blockLeft > 0 && ReadBlock(scratch.data(), scratch.size()) > 0) {
  }
}

// The blank lines after the block, then where the record's member ends.
void WarcArchive::Reading::EndRecord() {
  Drain();
  for (int i = 0; i < 4 && (bytes.Peek() == '\r' || bytes.Peek() == '\n'); ++i) {
    char c;
    bytes.Read(&c, 1);
  }
  const auto end = bytes.EndHere();
  if (end && aloneInMember) record.length = *end - record.offset;
  inRecord = false;
  chunked.reset();
  inflated.reset();
}

void WarcArchive::Reading::FailRecord(const std::string& why) {
  inRecord = false;
  chunked.reset();
  inflated.reset();
  bytes.SkipPast(record.offset);
  throw WarcRecordFailure(why, record.offset);
}

// Sets up the page of a response or resource record whose head was read;
// false when it is no HTML page.
bool WarcArchive::Reading::Begin(const WarcHead& head) {
  std::string contentType = head.contentType;
  record.status = 0;
  if (head.type == "response") {
    const HttpHead http = ParseHttpHead(ReadHead(
        [this] {
          char c;
          return ReadBlock(&c, 1) == 1 ? static_cast<unsigned char>(c) : -1;
        },
        "HTTP head"));
    record.status = http.status;
    contentType = http.contentType;
    PullBytes from = [this](char* out, std::size_t size) { return ReadBlock(out, size); };
    const bool cut = !record.truncated.empty();
    if (http.transferEncoding.find("chunked") != std::string::npos) {
      chunked = std::make_unique<ChunkedBody>(std::move(from), cut);
      from = [this](char* out, std::size_t size) { return chunked->Read(out, size); };
    }
    const std::string& coding = http.contentEncoding;
    if (coding == "gzip" || coding == "x-gzip" || coding == "deflate") {
      inflated = std::make_unique<InflatedBody>(std::move(from), cut);
      from = [this](char* out, std::size_t size) { return inflated->Read(out, size); };
    }
    page.payload = std::move(from);
  } else {
    page.payload = [this](char* out, std::size_t size) { return ReadBlock(out, size); };
  }
  if (!contentType.empty() && !IsHtmlType(contentType)) return false;
  page.sniffed.resize(kSniffed);
  std::size_t got = 0;
  for (std::size_t more = 1; got < kSniffed && more > 0; got += more) {
    more = page.payload(page.sniffed.data() + got, kSniffed - got);
  }
  page.sniffed.resize(got);
  if (contentType.empty() && !LooksLikeHtml(page.sniffed)) return false;
  page.charset = CharsetOfContentType(contentType);
  return true;
}

bool WarcArchive::Reading::FindPage() {
  for (;;) {
    record = WarcRecord();
    record.offset = bytes.PlaceOfNext();
    try {
      while (bytes.Peek() == '\r' || bytes.Peek() == '\n') {
        char c;
        bytes.Read(&c, 1);
      }
      if (bytes.Peek() == -1) return false;
      record.offset = bytes.PlaceOfNext();
      aloneInMember = bytes.AtMemberStart();
      const WarcHead head = ParseWarcHead(ReadHead(
          [this] {
            char c;
            return bytes.Read(&c, 1) == 1 ? static_cast<unsigned char>(c) : -1;
          },
          "WARC head"));
      inRecord = true;
      blockLeft = head.contentLength;
      record.targetUri = head.targetUri;
      record.recordId = head.recordId;
      record.date = head.date;
      record.truncated = head.truncated;
      const bool isPage = (head.type == "response" || head.type == "resource") && Begin(head);
      if (isPage) {
        record.page = ++pages;
        page.name = record.targetUri;
        page.baseName = baseName + "-" + std::to_string(record.page);
        page.maxBytes = maxBytes;
        return true;
      }
      EndRecord();
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& error) {
      FailRecord(error.what());
    }
  }
}

WarcArchive::WarcArchive(const std::string& path, std::uint64_t maxPageBytes)
    : reading_(std::make_unique<Reading>(path, maxPageBytes)) {}

WarcArchive::~WarcArchive() = default;

bool WarcArchive::Next() {
  if (reading_->inRecord) FinishRecord();
  return reading_->FindPage();
}

PageReader& WarcArchive::page() { return reading_->page; }

const WarcRecord& WarcArchive::record() const { return reading_->record; }

void WarcArchive::FinishRecord() {
  if (!reading_->inRecord) return;
  try {
    reading_->EndRecord();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    reading_->FailRecord(error.what());
  }
}

}  // namespace nimbrell
