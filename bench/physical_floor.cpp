// nimbrell-bench-physical-floor FILE OUTDIR
//
// What reading and writing the bytes costs on this machine, and nothing
// more: read FILE in 1 MiB blocks into one buffer used again for every
// block, find every '<' in it (memchr), and write every block to one output
// file, OUTDIR/<name without extension>.txt. No table is found and no file
// is started per table; the other floor (nimbrell-bench-floor) does that.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "floor_io.h"

namespace {

constexpr std::size_t kBlock = 1 << 20;

constexpr const char* kProgram = "nimbrell-bench-physical-floor";

[[noreturn]] void Fail(const std::string& what) { nimbrell::bench::Fail(kProgram, what); }

void WriteAll(int fd, const char* data, std::size_t n, const std::string& name) {
  nimbrell::bench::WriteAll(kProgram, fd, data, n, name);
}

// The '<' of a block, counted so that the search cannot be left out.
std::size_t CountTagStarts(const char* p, const char* end) {
  std::size_t n = 0;
  while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p))))) {
    ++n;
    ++p;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nimbrell-bench-physical-floor FILE OUTDIR\n");
    return 2;
  }
  const std::string input = argv[1];
  std::string stem = input.substr(input.find_last_of('/') + 1);
  if (std::size_t dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0)
    stem.resize(dot);
  const std::string outName = std::string(argv[2]) + "/" + stem + ".txt";

  int in = open(input.c_str(), O_RDONLY);
  if (in < 0) Fail(input);
  int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) Fail(outName);

  std::unique_ptr<char[]> block(new char[kBlock]);
  std::size_t tagStarts = 0;
  for (;;) {
    ssize_t got = read(in, block.get(), kBlock);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(input);
    if (got == 0) break;
    tagStarts += CountTagStarts(block.get(), block.get() + got);
    WriteAll(out, block.get(), static_cast<std::size_t>(got), outName);
  }
  close(in);
  if (close(out) != 0) Fail(outName);
  return tagStarts == static_cast<std::size_t>(-1) ? 1 : 0;  // never: keeps the count alive
}
