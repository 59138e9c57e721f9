#include "memory/huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "classic/doc_text.h"
#include "whole_text.h"

namespace nimbrell {
namespace {

constexpr std::size_t kHugePage = kHugePageSize;

TEST(HugePages, LargeBuffersBeginOnAHugePageAndHoldAllTheirBytes) {
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{4096}, kHugePage - 1, kHugePage, 5 * kHugePage + 3}) {
    auto* data = static_cast<unsigned char*>(AllocateInHugePages(size));
    if (PlacesInHugePages(size)) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % kHugePage, 0u) << size;
    }
    std::memset(data, 0xAB, size);
    EXPECT_EQ(data[0], 0xAB);
    EXPECT_EQ(data[size - 1], 0xAB);
    FreeInHugePages(data, size);
  }
}

// A document's text grows from small storage into huge pages and keeps
// every byte on the way.
TEST(HugePages, ADocumentTextGrowsAcrossTheSizeOfAHugePage) {
  DocString text;
  std::string expected;
  for (int piece = 0; piece < 40; ++piece) {
    const std::string bytes(123457, static_cast<char>('a' + piece % 26));
    text.append(bytes);
    expected += bytes;
  }
  ASSERT_GT(text.size(), 2 * kHugePage);
  EXPECT_TRUE(std::string_view(text.data(), text.size()) == expected);
  const DocText doc(std::move(text));
  EXPECT_EQ(test_support::WholeText(doc), expected);
}

}  // namespace
}  // namespace nimbrell
