// End-to-end tests of web archives and JSON lines in nimbrell-convert.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "warc_writing.h"

namespace {

namespace fs = std::filesystem;
using nimbrell::testing::Chunked;
using nimbrell::testing::Gunzipped;
using nimbrell::testing::Gzipped;
using nimbrell::testing::HtmlResponse;
using nimbrell::testing::PackedWarc;
using nimbrell::testing::WarcBytes;
using nimbrell::testing::WarcPacking;
using nimbrell::testing::WarcRecordText;
using Json = nlohmann::json;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Result {
  int status;
  std::string out;
  std::string err;
};

// Each line a JSON object.
std::vector<Json> Lines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

// A table's members in a line, as --json has them in its "tables".
Json TableOf(const Json& line) {
  Json table = line;
  for (const char* key : {"page", "url", "warc", "status"}) table.erase(key);
  return table;
}

const std::vector<std::string> kPages = {
    "<table><tr><th>Fruit</th><th>Price</th></tr><tr><td><a href='https://example.com/apple'>Apple</a></td>"
    "<td>1.20</td></tr></table><table><tr><td>x</td></tr></table>",
    "<table><caption>Cut</caption><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr>"
    "</table>",
    "<p>no table</p>",
    "<table><tr><td>caf\xC3\xA9</td><td>\"q\"</td></tr></table>",
};

class ArchiveProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("nimbrell-warc-cli-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Result Run(const std::vector<std::string>& args, const std::string& input = "</dev/null") {
    std::string command = "cd '" + dir_.string() + "' && '" + NIMBRELL_CONVERT + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >stdout 2>stderr " + input;
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(dir_ / "stdout"), Read(dir_ / "stderr")};
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  // An archive of the pages (each a response record, "https://example.com/N/"
  // for the N-th from 0) among records that are no page.
  WarcBytes WriteArchive(const std::string& name, WarcPacking packing) {
    std::vector<std::string> records = {
        WarcRecordText("warcinfo", "", "x: y\r\n", "Content-Type: application/warc-fields\r\n")};
    for (std::size_t i = 0; i < kPages.size(); ++i) {
      const std::string url = "https://example.com/" + std::to_string(i) + "/";
      records.push_back(i % 2 == 0
                            ? HtmlResponse(url, kPages[i])
                            : HtmlResponse(url, Chunked(Gzipped(kPages[i]), 50),
                                           "Content-Type: text/html\r\nContent-Encoding: gzip\r\n"
                                           "Transfer-Encoding: chunked\r\n"));
      records.push_back(HtmlResponse(url + "i.png", "PNG", "Content-Type: image/png\r\n"));
    }
    WarcBytes packed = PackedWarc(records, packing);
    Write(name, packed.bytes);
    return packed;
  }

  fs::path dir_;
};

// Each page's lines hold its tables as --json of the same page has them,
// with where the page came from; offsets and lengths give the records back.
TEST_F(ArchiveProgram, EachPagesLinesEqualItsJsonAndPointAtItsRecord) {
  for (const WarcPacking packing : {WarcPacking::Plain, WarcPacking::MemberPerRecord}) {
    SCOPED_TRACE(static_cast<int>(packing));
    const std::string name = packing == WarcPacking::Plain ? "crawl.warc" : "crawl.warc.gz";
    const WarcBytes packed = WriteArchive(name, packing);
    const Result result = Run({"--jsonl", "--links", name});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<Json> lines = Lines(Read(dir_ / "crawl.jsonl"));
    std::vector<Json> expected;
    for (std::size_t i = 0; i < kPages.size(); ++i) {
      Write("page.html", kPages[i]);
      const Result json = Run({"--json", "--links", "page.html"});
      ASSERT_EQ(json.status, 0) << json.err;
      if (!fs::exists(dir_ / "page.json")) {
        EXPECT_EQ(json.err, "nimbrell-convert: page.html: no tables found\n");
        continue;
      }
      const Json document = Json::parse(Read(dir_ / "page.json"));
      for (const Json& table : document.at("tables")) expected.push_back(table);
      fs::remove(dir_ / "page.json");
    }
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Json& line = lines[i];
      EXPECT_EQ(line.at("page"), name);
      EXPECT_EQ(line.at("status"), 200);
      EXPECT_EQ(line.at("warc").at("file"), name);
      const std::string url = line.at("url");
      // Links are resolved against the record's URL.
      EXPECT_EQ(TableOf(line), expected[i]);
      const std::uint64_t offset = line.at("warc").at("offset");
      const std::uint64_t length = line.at("warc").at("length");
      std::string range = packed.bytes.substr(offset, length);
      if (packing == WarcPacking::MemberPerRecord) range = Gunzipped(range);
      EXPECT_TRUE(range.starts_with("WARC/1.")) << offset;
      EXPECT_NE(range.find("WARC-Target-URI: " + url), std::string::npos);
      EXPECT_EQ(range.find(line.at("warc").at("record_id").get<std::string>()) != std::string::npos,
                true);
    }
  }
}

// A broken gzip member fails alone: told with its offset, in the index
// too; the records after it are converted and the lines are whole.
TEST_F(ArchiveProgram, ABrokenMemberFailsAloneAndTheNextRecordGoesOn) {
  WarcBytes packed = WriteArchive("crawl.warc.gz", WarcPacking::MemberPerRecord);
  std::string bytes = packed.bytes;
  bytes[packed.offsets[1] + 30] ^= 0x5a;  // the first page's member
  Write("crawl.warc.gz", bytes);
  const Result result = Run({"--jsonl", "--index", "crawl.warc.gz"});
  EXPECT_EQ(result.status, 1);
  const std::string place = "crawl.warc.gz@" + std::to_string(packed.offsets[1]);
  EXPECT_NE(result.err.find("nimbrell-convert: " + place + ": "), std::string::npos) << result.err;
  const std::vector<Json> lines = Lines(Read(dir_ / "crawl.jsonl"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().at("url"), "https://example.com/1/");
  EXPECT_NE(Read(dir_ / "index.csv").find(place + ",,,,,,failed: "), std::string::npos);
}

// A page past the memory budget fails alone; a record marked truncated is
// converted as far as it goes, said so and marked in its line.
TEST_F(ArchiveProgram, APagePastTheBudgetFailsAloneAndACutOneIsMarked) {
  std::string rows;
  for (int i = 0; i < 200000; ++i) rows += "<tr><td>x</td><td>y</td></tr>";
  const std::string cut = Chunked("<table><tr><td>kept</td></tr></table><table><tr><td>lost");
  const WarcBytes packed = PackedWarc(
      {HtmlResponse("https://example.com/big", "<table>" + rows + "</table>"),
       WarcRecordText("response", "https://example.com/cut",
                      nimbrell::testing::HttpResponse(
                          "Content-Type: text/html\r\nTransfer-Encoding: chunked\r\n",
                          cut.substr(0, cut.size() - 20)),
                      "WARC-Truncated: length\r\n"),
       HtmlResponse("https://example.com/small", kPages[3])},
      WarcPacking::MemberPerRecord);
  Write("crawl.warc.gz", packed.bytes);
  const Result result = Run({"--jsonl=-", "--max-memory", "4M", "crawl.warc.gz"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("nimbrell-convert: crawl.warc.gz@0: Go error Page too complex for the "
                            "memory budget (4 MiB)"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("crawl.warc.gz@" + std::to_string(packed.offsets[1]) +
                            ": the record is cut short in the archive (WARC-Truncated: length)"),
            std::string::npos)
      << result.err;
  const std::vector<Json> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_EQ(lines[0].at("url"), "https://example.com/cut");
  EXPECT_EQ(lines[0].at("warc").at("truncated"), "length");
  EXPECT_EQ(lines[0].at("cells"), Json::array({Json::array({"kept"})}));
  EXPECT_EQ(lines[1].at("url"), "https://example.com/cut");
  EXPECT_EQ(lines[2].at("url"), "https://example.com/small");
  EXPECT_FALSE(lines[2].at("warc").contains("truncated"));
}

// --jsonl=- writes the lines of every FILE onto standard output, and
// --files-from takes the FILEs from a list (here on standard input); a
// plain page's lines name its file: URL.
TEST_F(ArchiveProgram, LinesOnStandardOutputFromAListOfFiles) {
  WriteArchive("a.warc.gz", WarcPacking::WholeFile);
  Write("page.html", kPages[0]);
  Write("list", "a.warc.gz\r\n\npage.html\n");
  // One FILE at a time, so that the lines come in the order of the FILEs.
  const Result result = Run({"-j", "1", "--jsonl=-", "--files-from", "-"}, "<list");
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<Json> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].at("page"), "a.warc.gz");
  EXPECT_TRUE(lines[0].at("warc").at("length").is_null());
  EXPECT_EQ(lines[4].at("page"), "page.html");
  EXPECT_EQ(lines[4].at("url"), "file://" + (fs::canonical(dir_) / "page.html").string());
  EXPECT_FALSE(lines[4].contains("warc"));
  EXPECT_FALSE(fs::exists(dir_ / "a.jsonl"));
}

// The selection applies to each page: --tables numbers a page's tables.
TEST_F(ArchiveProgram, TheSelectionAppliesToEachPage) {
  WriteArchive("crawl.warc", WarcPacking::Plain);
  const Result result = Run({"--jsonl=-", "--tables", "2", "crawl.warc"});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<Json> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].at("url"), "https://example.com/0/");
  EXPECT_EQ(lines[0].at("number"), 2);
}

}  // namespace
