#pragma once

// A web archive (WARC 1.0 or 1.1, plain or gzipped): its HTML pages, one
// record at a time, each a page the run reads as it reads a download.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "nimbrell/page_reader.h"

namespace nimbrell {

// Whether a FILE is a web archive: its name ends in ".warc" or ".warc.gz",
// or it is a regular file that begins with a WARC record, gzipped or not.
bool IsWarcFile(const std::string& file);

// What the files made from an archive begin with: its name without
// ".warc.gz", ".warc" or ".gz" ("crawl" for "a/crawl.warc.gz").
std::string WarcBaseName(const std::string& file);

// Where a page of the archive came from.
struct WarcRecord {
  std::string targetUri;  // WARC-Target-URI
  std::string recordId;   // WARC-Record-ID, as written ("<urn:uuid:...>")
  std::string date;       // WARC-Date
  // The record's gzip member in the file (or the record itself in a plain
  // file): reading length bytes from offset gives the record back. No
  // length for a record that shares its member with others (a whole file
  // in one gzip member); known once the record is finished.
  std::uint64_t offset = 0;
  std::optional<std::uint64_t> length;
  int status = 0;          // the HTTP status of a response record; 0 for a resource
  std::string truncated;   // why the record is cut short (WARC-Truncated), or ""
  std::int64_t page = 0;   // the page's number among the archive's pages, from 1
};

// A record that could not be read (a broken gzip member, a bad WARC or HTTP
// head): the archive goes on after it.
class WarcRecordFailure : public std::runtime_error {
 public:
  WarcRecordFailure(const std::string& what, std::uint64_t offset)
      : std::runtime_error(what), offset_(offset) {}
  std::uint64_t offset() const { return offset_; }

 private:
  std::uint64_t offset_;
};

// The pages of an archive, read through once: every response record whose
// HTTP head names an HTML type (text/html, application/xhtml+xml), or none
// and whose payload begins as HTML does, and every such resource record.
// Other records are skipped. The archive is read in pieces, never held
// whole; a page's payload is undone as it is read (chunks, gzip or deflate)
// and may be at most maxPageBytes once undone.
class WarcArchive {
 public:
  // Throws std::runtime_error when the file cannot be opened.
  explicit WarcArchive(const std::string& path,
                       std::uint64_t maxPageBytes = std::uint64_t{256} << 20);
  ~WarcArchive();
  WarcArchive(const WarcArchive&) = delete;
  WarcArchive& operator=(const WarcArchive&) = delete;

  // Finishes the record in hand and goes on to the next page: true, with
  // page() and record() for it, or false at the archive's end. A record
  // that cannot be read throws WarcRecordFailure; the next call goes on
  // after it.
  bool Next();
  // The page in hand, to be read once. Its name is the record's target URI
  // (the page's links are resolved against it), its base name the
  // archive's and the page's number ("crawl-3"); its transport encoding the
  // charset of its Content-Type.
  PageReader& page();
  const WarcRecord& record() const;
  // Reads the rest of the record in hand, so that record() is whole
  // (length); Next does it when it was not done. Throws
  // WarcRecordFailure when the rest cannot be read.
  void FinishRecord();

 private:
  struct Reading;
  std::unique_ptr<Reading> reading_;
};

}  // namespace nimbrell
