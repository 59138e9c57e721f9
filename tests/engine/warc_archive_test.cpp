// The web archive reader: which records are pages, what their payloads
// read as, and where each record lies in the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nimbrell/warc.h"
#include "warc_writing.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;
using testing::Chunked;
using testing::Gzipped;
using testing::Gunzipped;
using testing::HtmlResponse;
using testing::HttpResponse;
using testing::PackedWarc;
using testing::WarcPacking;
using testing::WarcRecordText;

// Writes archives to temporary files in each packing and reads them back through WarcArchive. Next
// moves to a page's record, the page's payload is read, and FinishRecord closes the record before
// its length or truncation is checked. The tests share one list of records, and compare what the
// reader reports with the offsets and lengths noted when the archive was packed. Damaged records
// and the recognition of archive files are tested apart.
const std::string kPage = "<html><body><table><tr><td>a</td><td>b</td></tr></table></body></html>";

class ArchiveFile {
 public:
  // The default name ends in .gz even when the bytes are packed plain, so the reader has to tell
  // the packing from the content. The process id keeps parallel test processes apart, and the
  // counter keeps files within one process apart.
  explicit ArchiveFile(const std::string& bytes, const std::string& name = "crawl.warc.gz")
      : path_(fs::temp_directory_path() / ("nimbrell-warc-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(++count_) + "-" + name)) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test opens it. Binary mode keeps the CRLFs and gzip bytes as given.
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~ArchiveFile() { fs::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  static inline int count_ = 0;
  fs::path path_;
};

// Joins the pieces the reader hands over, so the tests don't depend on how a payload is split.
std::string PayloadOf(PageReader& page) {
  std::string text;
  page.Read([&](std::string_view bytes) { text += bytes; }, [] { return true; });
  return text;
}

// Holds copies, because the archive's current record changes with the next call of Next.
struct ReadPage {
  std::string url;
  std::string payload;
  std::string charset;
  int status = 0;
  std::string truncated;
};

// Every page of the archive, read through.
std::vector<ReadPage> PagesOf(const std::string& path) {
  std::vector<ReadPage> pages;
  WarcArchive archive(path);
  while (archive.Next()) {
    // Braced initializers run from left to right: the payload is read through before the charset
    // and status are taken.
    ReadPage page{archive.record().targetUri, PayloadOf(archive.page()),
                  archive.page().TransportEncoding(), archive.record().status, ""};
    archive.FinishRecord();
    // The record is asked for again after FinishRecord, and only then is its truncation taken;
    // until here the field is left empty.
    page.truncated = archive.record().truncated;
    pages.push_back(page);
  }
  return pages;
}

// The records of every shape: the pages among them, in order.
const std::vector<std::string> kRecords = {
    WarcRecordText("warcinfo", "", "software: test\r\n", "Content-Type: application/warc-fields\r\n"),
    HtmlResponse("https://example.com/", kPage,
                 "Content-Type: text/html; charset=Shift_JIS\r\n"),
    WarcRecordText("request", "https://example.com/", "GET / HTTP/1.1\r\n\r\n",
                   "Content-Type: application/http; msgtype=request\r\n"),
    HtmlResponse("https://example.com/logo.png", "\x89PNG", "Content-Type: image/png\r\n"),
    HtmlResponse("https://example.com/chunked", Chunked(kPage),
                 "Content-Type: text/html\r\nTransfer-Encoding: chunked\r\n"),
    HtmlResponse("https://example.com/gzip", Chunked(Gzipped(kPage), 100),
                 "Content-Type: text/html\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n"),
    HtmlResponse("https://example.com/sniffed", "\n <!DOCTYPE html>" + kPage, ""),
    HtmlResponse("https://example.com/plain", "just text", ""),
    WarcRecordText("resource", "https://example.com/dir/", kPage,
                   "Content-Type: application/xhtml+xml\r\n", "WARC/1.0"),
    WarcRecordText("response", "https://example.com/cut",
                   HttpResponse("Content-Type: text/html\r\nTransfer-Encoding: chunked\r\n",
                                Chunked(kPage).substr(0, 40)),
                   "WARC-Truncated: length\r\n"),
};

TEST(WarcArchive, ReadsThePagesOfEveryPacking) {
  for (const WarcPacking packing :
       {WarcPacking::Plain, WarcPacking::MemberPerRecord, WarcPacking::WholeFile}) {
    SCOPED_TRACE(static_cast<int>(packing));
    const ArchiveFile file(PackedWarc(kRecords, packing).bytes);
    const std::vector<ReadPage> pages = PagesOf(file.path());
    // Six of the ten records are pages. The warcinfo, the request, the image and the untyped plain
    // text are passed over. The assertion also guards the indexing below.
    ASSERT_EQ(pages.size(), 6u);
    const std::string cut = Chunked(kPage).substr(0, 40);
    // Each row is URL, payload, charset, status and truncation. The resource record holds its page
    // without an HTTP head, so its status is 0.
    const std::vector<std::vector<std::string>> expected = {
        {"https://example.com/", kPage, "Shift_JIS", "200", ""},
        {"https://example.com/chunked", kPage, "", "200", ""},
        {"https://example.com/gzip", kPage, "", "200", ""},
        {"https://example.com/sniffed", "\n <!DOCTYPE html>" + kPage, "", "200", ""},
        {"https://example.com/dir/", kPage, "", "0", ""},
        {"https://example.com/cut", "", "", "200", "length"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(pages[i].url, expected[i][0]);
      // The last row's empty payload is only a filler; the cut page is checked after the loop.
      if (i + 1 < expected.size()) {
        EXPECT_EQ(pages[i].payload, expected[i][1]);
      }
      EXPECT_EQ(pages[i].charset, expected[i][2]);
      EXPECT_EQ(std::to_string(pages[i].status), expected[i][3]);
      EXPECT_EQ(pages[i].truncated, expected[i][4]);
    }
    // The cut page is what its chunks held before the cut.
    EXPECT_TRUE(kPage.starts_with(pages.back().payload));
    // An empty payload is a prefix of anything, so the check above would pass without this one.
    EXPECT_FALSE(pages.back().payload.empty());
  }
}

// Reading a record's byte range gives the record back: its own gzip
// member, or its bytes in a plain file; a record that shares its member
// has no length.
TEST(WarcArchive, EachRecordsPlaceGivesTheRecordBack) {
  for (const WarcPacking packing :
       {WarcPacking::Plain, WarcPacking::MemberPerRecord, WarcPacking::WholeFile}) {
    SCOPED_TRACE(static_cast<int>(packing));
    const testing::WarcBytes packed = PackedWarc(kRecords, packing);
    const ArchiveFile file(packed.bytes);
    WarcArchive archive(file.path());
    std::vector<std::size_t> found;
    while (archive.Next()) {
      // The payload is left unread here, so FinishRecord must get past it by itself for the length
      // to be right.
      archive.FinishRecord();
      const WarcRecord& record = archive.record();
      // All records lie in one gzip member that starts at byte 0, so every one reports that
      // offset, and there is no range to cut out.
      if (packing == WarcPacking::WholeFile) {
        EXPECT_EQ(record.offset, 0u);
        EXPECT_FALSE(record.length.has_value());
        continue;
      }
      ASSERT_TRUE(record.length.has_value());
      std::string range = packed.bytes.substr(record.offset, *record.length);
      // The range is still compressed here; the record's head can be seen only after unpacking.
      if (packing == WarcPacking::MemberPerRecord) range = Gunzipped(range);
      EXPECT_TRUE(range.starts_with("WARC/1.")) << record.offset;
      EXPECT_NE(range.find(record.targetUri), std::string::npos);
      const auto at = std::find(packed.offsets.begin(), packed.offsets.end(), record.offset);
      // Stops the test before an end iterator is used to index the lengths, which run parallel to
      // the offsets.
      ASSERT_NE(at, packed.offsets.end());
      EXPECT_EQ(*record.length, packed.lengths[at - packed.offsets.begin()]);
    }
  }
}

// A broken gzip member, or a bad head, fails its record alone, at its
// offset; the next page is read.
TEST(WarcArchive, ABrokenRecordFailsAloneAtItsOffset) {
  const std::vector<std::string> records = {
      HtmlResponse("https://example.com/1", kPage), HtmlResponse("https://example.com/2", kPage),
      WarcRecordText("response", "https://example.com/3", "not an http head\r\n\r\n"),
      HtmlResponse("https://example.com/4", kPage)};
  testing::WarcBytes packed = PackedWarc(records, WarcPacking::MemberPerRecord);
  // XOR with a nonzero value changes the byte whatever the compressor wrote there, so the damage
  // is certain.
  packed.bytes[packed.offsets[1] + 20] ^= 0x55;  // inside the second member's data
  const ArchiveFile file(packed.bytes);
  WarcArchive archive(file.path());
  std::vector<std::string> seen;
  // The try block stands inside the loop so that reading goes on after a failure. FinishRecord is
  // not called: Next itself must leave a read or failed record behind, or the loop would not reach
  // the fourth page.
  for (;;) {
    try {
      if (!archive.Next()) break;
      // The text is dropped; reading it brings out damage in the payload before the URL is noted
      // as seen.
      PayloadOf(archive.page());
      seen.push_back(archive.record().targetUri);
    } catch (const WarcRecordFailure& failure) {
      seen.push_back("failed at " + std::to_string(failure.offset()));
    } catch (const std::runtime_error& failure) {
      // The expected list has no such entry, so a failure that comes without the record's offset
      // fails the test.
      seen.push_back("page failed");
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"https://example.com/1",
                                            "failed at " + std::to_string(packed.offsets[1]),
                                            "failed at " + std::to_string(packed.offsets[2]),
                                            "https://example.com/4"}));
}

TEST(WarcArchive, IsWarcFileByNameOrByItsFirstRecord) {
  const std::string record = HtmlResponse("https://example.com/", kPage);
  // Neither .dat name says anything of an archive, so the first record must decide, also through
  // gzip. The third file has a name that only resembles one and holds a plain page.
  const ArchiveFile plain(record, "x.dat");
  const ArchiveFile zipped(Gzipped(record), "y.dat");
  const ArchiveFile page(kPage, "z.warcx");
  EXPECT_TRUE(IsWarcFile(plain.path()));
  EXPECT_TRUE(IsWarcFile(zipped.path()));
  EXPECT_FALSE(IsWarcFile(page.path()));
  // No such file is needed: the name alone settles it.
  EXPECT_TRUE(IsWarcFile("missing.warc.gz"));
  // A FIFO is never waited on (nothing writes to this one).
  const std::string fifo = plain.path() + ".fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO to read normally blocks until a writer comes, so a wrong approach would hang
  // here. Its name ends in .fifo and so cannot decide the answer early.
  EXPECT_FALSE(IsWarcFile(fifo));
  fs::remove(fifo);
  // The folder goes, and .warc.gz goes as a whole; for other names the last extension is dropped.
  EXPECT_EQ(WarcBaseName("a/crawl.warc.gz"), "crawl");
  EXPECT_EQ(WarcBaseName("crawl.warc"), "crawl");
  EXPECT_EQ(WarcBaseName("x.dat"), "x");
}

}  // namespace
}  // namespace nimbrell
