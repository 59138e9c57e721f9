#include "run/input_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "recording_view.h"
#include "table/run_failure.h"

namespace nimbrell {
namespace {

TEST(ReadInputFile, HandsOverTheRawBytesAfterTheSize) {
  test_support::TempDir dir;
  const std::string bytes = "a\r\n\xE9\xC3\xA9" + std::string(3u << 20, 'x');  // several reads
  test_support::WriteFile(dir.path() / "page.html", bytes);
  std::vector<std::uintmax_t> sizes;
  std::string read;
  ReadInputFile((dir.path() / "page.html").string(),
                [&](std::uintmax_t size) { sizes.push_back(size); },
                [&](std::string_view piece) {
                  EXPECT_EQ(sizes.size(), 1u);
                  read += piece;
                });
  EXPECT_EQ(sizes, std::vector<std::uintmax_t>{bytes.size()});
  EXPECT_TRUE(read == bytes);
  EXPECT_THROW(ReadInputFile((dir.path() / "gone.html").string(), [](std::uintmax_t) {},
                             [](std::string_view) {}),
               RunFailure);
}

}  // namespace
}  // namespace nimbrell
