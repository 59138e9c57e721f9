// Writes a few random documents built from the pieces tables are made of,
// larger than the hand-made seeds, to start the fuzzers' corpora with:
//
//   generate_seeds DIR [COUNT]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kPieces[] = {
    "<table>",
    "<TABLE border=1>",
    "</table>",
    "</TABLE>",
    "<tr>",
    "<TR>",
    "</tr>",
    "<td>",
    "<TD>",
    "</td>",
    "</TD>",
    "<th>",
    "</th>",
    "<caption>",
    "</caption>",
    "<td colspan=2>",
    "<td rowspan=3>",
    "<TD RowSpan=2 ColSpan=2>",
    "<b>",
    "</b>",
    "<a href=\"x\">",
    "</a>",
    "&nbsp;",
    "&amp;",
    "&lt;",
    "&gt;",
    "&quot;",
    "&copy;",
    "&233;",
    "&200.5;",
    "&",
    ";",
    "<",
    ">",
    "\r\n",
    "\n",
    "\r",
    "\t",
    " ",
    "caf\xC3\xA9",
    "\xE9t\xE9",
    "\xE2\x82\xAC",
    "\x80",
    "\x9D",
    "\xF0\x9F\x98\x80",
    "Apple",
    "0.50",
    "12",
    "total",
    "\"quoted\"",
    "a, b",
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: generate_seeds DIR [COUNT]\n", stderr);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 16;
  std::filesystem::create_directories(dir);
  std::mt19937 random(20140611);
  for (int i = 0; i < count; ++i) {
    const std::size_t target = 256u << (i % 7);  // 256 bytes to 16 KiB
    std::string doc;
    while (doc.size() < target) {
      doc += kPieces[random() % std::size(kPieces)];
    }
    std::ofstream(dir / ("generated-" + std::to_string(i + 1) + ".html"), std::ios::binary) << doc;
  }
  return 0;
}
