// nimbrell-bench-pages COUNT OUTDIR
//
// Writes COUNT real-looking pages (realistic_page.h) as OUTDIR/page001.html,
// page002.html, ...: a saved site to convert many pages at a time, its pages
// sized as sites' pages are (most of 5 to 200 kB, one in 40 of 1 to 4 MB)
// with 5 to 20 tables each. The same arguments always give the same bytes
// (fixed seed).

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "realistic_page.h"
#include "seeded_random.h"
#include "sized_output.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: nimbrell-bench-pages COUNT OUTDIR\n");
  return 2;
}

std::string PageName(const std::string& dir, unsigned n) {
  char number[16];
  std::snprintf(number, sizeof number, "%03u", n);
  return dir + "/page" + number + ".html";
}

bool WritePage(const std::string& name, nimbrell::bench::Random& random) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return false;
  nimbrell::bench::Output out(file);
  const std::uint64_t size = nimbrell::bench::SitePageSize(random);
  const int tables = static_cast<int>(random.Between(5, 20));
  nimbrell::bench::WriteSitePage(out, random, size, tables);
  bool ok = out.Flush();
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  unsigned count = 0;
  std::string_view countText = argv[1];
  auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
  if (error != std::errc() || end != countText.data() + countText.size() || count == 0 ||
      count > 999)
    return Usage();
  const std::string dir = argv[2];
  nimbrell::bench::Random random(0x50414745534E4D42ull);  // fixed: the same pages on every run
  for (unsigned n = 1; n <= count; ++n) {
    const std::string name = PageName(dir, n);
    if (!WritePage(name, random)) {
      std::perror(name.c_str());
      return 1;
    }
  }
  return 0;
}
