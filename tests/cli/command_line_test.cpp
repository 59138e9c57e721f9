// The converter's options as ParseArguments takes them (their errors are
// shown end to end in convert_test.cpp).
#include "command_line.h"

#include <getopt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using nimbrell::Options;

// Parses the arguments after the program's name; the exit status when the
// program would end at once.
std::optional<int> Parse(std::vector<std::string> args, Options& options) {
  args.insert(args.begin(), "nimbrell-convert");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  optind = 0;  // getopt_long starts over
  return nimbrell::ParseArguments(static_cast<int>(args.size()), argv.data(), options);
}

TEST(CommandLine, MaxMemoryTakesSizesInBytesOrUnitsOf1024) {
  const struct {
    const char* size;
    std::uint64_t bytes;
  } kSizes[] = {
      {"200M", std::uint64_t{200} << 20}, {"1G", std::uint64_t{1} << 30},
      {"1g", std::uint64_t{1} << 30},     {"64k", std::uint64_t{64} << 10},
      {"3T", std::uint64_t{3} << 40},     {"123456789", 123456789},
  };
  for (const auto& [size, bytes] : kSizes) {
    Options options;
    EXPECT_EQ(Parse({"--grid", "--max-memory", size, "page.html"}, options), std::nullopt) << size;
    EXPECT_EQ(options.maxMemory, bytes) << size;
  }
  Options unset;
  EXPECT_EQ(Parse({"page.html"}, unset), std::nullopt);
  EXPECT_EQ(unset.maxMemory, 0u);
}

// The grid's formats and their options: each format implies the grid
// reading; options that would mean nothing are usage errors.
TEST(CommandLine, GridFormatsAndTheirOptions) {
  using nimbrell::GridFormat;
  using nimbrell::TableReading;
  const struct {
    std::vector<std::string> args;
    std::optional<int> status;
    TableReading reading = TableReading::Classic;
    GridFormat format = GridFormat::Delimited;
    bool links = false;
    bool mark = false;
  } kCases[] = {
      {{"--json"}, std::nullopt, TableReading::Grid, GridFormat::Json, false, false},
      {{"--xlsx", "--links"}, std::nullopt, TableReading::Grid, GridFormat::Workbook, true, false},
      {{"--grid", "--bom", "--links"},
       std::nullopt,
       TableReading::Grid,
       GridFormat::Delimited,
       true,
       true},
      {{"--bom", "-s", "comma", "-g"},
       std::nullopt,
       TableReading::Grid,
       GridFormat::Delimited,
       false,
       true},
      {{"--links", "--json"}, std::nullopt, TableReading::Grid, GridFormat::Json, true, false},
      {{"--json", "--xlsx"}, 2},
      {{"--xlsx", "--xlsx"}, 2},
      {{"--links"}, 2},
      {{"--bom"}, 2},
      {{"--bom", "--json"}, 2},
      {{"--xlsx", "--bom"}, 2},
      {{"--jsonl", "--links"}, std::nullopt, TableReading::Grid, GridFormat::JsonLines, true, false},
      {{"--jsonl=-"}, std::nullopt, TableReading::Grid, GridFormat::JsonLines, false, false},
      {{"--jsonl", "--json"}, 2},
      {{"--xlsx", "--jsonl"}, 2},
      {{"--jsonl=x"}, 2},
      {{"--jsonl", "--bom"}, 2},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = c.args;
    args.emplace_back("page.html");
    Options options;
    std::string text;
    for (const std::string& arg : c.args) text += arg + " ";
    EXPECT_EQ(Parse(args, options), c.status) << text;
    if (c.status) continue;
    EXPECT_EQ(options.reading, c.reading) << text;
    EXPECT_EQ(options.gridFormat, c.format) << text;
    EXPECT_EQ(options.keepLinks, c.links) << text;
    EXPECT_EQ(options.byteOrderMark, c.mark) << text;
  }
}

// --jsonl=- puts the lines on standard output; --files-from adds the
// FILEs of its list, one a line, after those before it.
TEST(CommandLine, LinesOnStandardOutputAndFilesFromAList) {
  const std::string list = ::testing::TempDir() + "nimbrell-list";
  std::FILE* out = std::fopen(list.c_str(), "w");
  std::fputs("b.warc.gz\r\n\nc d.html\n", out);
  std::fclose(out);
  Options options;
  EXPECT_EQ(Parse({"a.html", "--jsonl=-", "--files-from", list}, options), std::nullopt);
  EXPECT_TRUE(options.linesToStandardOutput);
  EXPECT_EQ(options.files, (std::vector<std::string>{"a.html", "b.warc.gz", "c d.html"}));
  Options plain;
  EXPECT_EQ(Parse({"--jsonl", "a.html"}, plain), std::nullopt);
  EXPECT_FALSE(plain.linesToStandardOutput);
  Options missing;
  EXPECT_EQ(Parse({"--files-from", list + ".missing"}, missing), 2);
  std::remove(list.c_str());
}

}  // namespace
