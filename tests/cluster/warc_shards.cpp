// Writes the small crawl the cluster recipes are tested on: COUNT web
// archives, DIR/shard1.warc.gz and on, each one gzip member per record, with
// pages of tables, a page without one, a chunked gzipped body, an image and
// a warcinfo record, so that every shard's lines differ.
//
//   warc_shards DIR COUNT

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "warc_writing.h"

namespace {

using nimbrell::testing::Chunked;
using nimbrell::testing::Gzipped;
using nimbrell::testing::HtmlResponse;
using nimbrell::testing::PackedWarc;
using nimbrell::testing::WarcPacking;
using nimbrell::testing::WarcRecordText;

std::string Page(int shard, int page) {
  std::string rows;
  for (int row = 0; row < shard + page; ++row) {
    rows += "<tr><td>s" + std::to_string(shard) + "p" + std::to_string(page) + "r" +
            std::to_string(row) + "</td><td><a href='/item/" + std::to_string(row) + "'>caf\xC3\xA9 \"" +
            std::to_string(row * page) + "\"</a></td></tr>";
  }
  return "<!DOCTYPE html><title>p</title><table><caption>Shard " + std::to_string(shard) +
         "</caption><tr><th>Key</th><th>Value</th></tr>" + rows +
         "</table><table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>";
}

std::vector<std::string> ShardRecords(int shard) {
  const std::string site = "https://shard" + std::to_string(shard) + ".example/";
  std::vector<std::string> records = {
      WarcRecordText("warcinfo", "", "software: warc_shards\r\n",
                     "Content-Type: application/warc-fields\r\n")};
  for (int page = 1; page <= 3; ++page) {
    records.push_back(HtmlResponse(site + std::to_string(page) + "/", Page(shard, page)));
  }
  records.push_back(HtmlResponse(site + "gz/", Chunked(Gzipped(Page(shard, 9)), 50),
                                 "Content-Type: text/html; charset=utf-8\r\n"
                                 "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n"));
  records.push_back(HtmlResponse(site + "none/", "<p>no table</p>"));
  records.push_back(HtmlResponse(site + "i.png", "PNG", "Content-Type: image/png\r\n"));
  return records;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: warc_shards DIR COUNT\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int count = std::atoi(argv[2]);
  for (int shard = 1; shard <= count; ++shard) {
    const std::string path = dir + "/shard" + std::to_string(shard) + ".warc.gz";
    std::ofstream out(path, std::ios::binary);
    out << PackedWarc(ShardRecords(shard), WarcPacking::MemberPerRecord).bytes;
    if (!out.flush()) {
      std::fprintf(stderr, "warc_shards: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
