// The converter's options as ParseArguments takes them (their errors are
// shown end to end in convert_test.cpp).
#include "command_line.h"

#include <getopt.h>

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
