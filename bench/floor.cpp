// nimbrell-bench-floor FILE OUTDIR
//
// The least that any table converter has to do, as a yardstick for
// nimbrell-convert: read the whole document, look at every '<', start a new
// output file at every "</table" (any case) and write each input byte to
// exactly one of those files. The files are named like the converter's:
// OUTDIR/<name without extension>01.txt, 02.txt, ...
//
// The bytes before the first "</table" go to the first file, those from
// there to the next "</table" to the second, and so on; the rest of the
// document after the last one goes to the last file. A document without
// any "</table" makes no file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "floor_io.h"

namespace {

constexpr const char* kProgram = "nimbrell-bench-floor";

[[noreturn]] void Fail(const std::string& what) { nimbrell::bench::Fail(kProgram, what); }

void WriteAll(int fd, const char* data, std::size_t n, const std::string& name) {
  nimbrell::bench::WriteAll(kProgram, fd, data, n, name);
}

bool IsTableEnd(const char* p, const char* end) {
  static constexpr char kName[] = "/table";
  if (end - p < 7) return false;
  for (int i = 0; i < 6; ++i) {
    char c = p[1 + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kName[i]) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nimbrell-bench-floor FILE OUTDIR\n");
    return 2;
  }
  const std::string input = argv[1];
  const std::string outDir = argv[2];

  int in = open(input.c_str(), O_RDONLY);
  if (in < 0) Fail(input);
  struct stat st;
  if (fstat(in, &st) != 0) Fail(input);
  std::size_t size = static_cast<std::size_t>(st.st_size);
  std::unique_ptr<char[]> data(new char[size + 1]);
  std::size_t have = 0;
  while (have < size) {
    ssize_t got = read(in, data.get() + have, size - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(input);
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  close(in);
  size = have;

  std::string stem = input.substr(input.find_last_of('/') + 1);
  if (std::size_t dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0)
    stem.resize(dot);
  const std::string prefix = outDir + "/" + stem;

  const char* begin = data.get();
  const char* end = begin + size;
  const char* from = begin;  // first byte not yet written
  int out = -1;
  std::string outName;
  unsigned long count = 0;
  for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '<', end - p))); ++p) {
    if (!IsTableEnd(p, end)) continue;
    if (out >= 0) close(out);
    char number[32];
    std::snprintf(number, sizeof number, "%02lu.txt", ++count);
    outName = prefix + number;
    out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) Fail(outName);
    WriteAll(out, from, static_cast<std::size_t>(p - from), outName);
    from = p;
  }
  if (out >= 0) {
    WriteAll(out, from, static_cast<std::size_t>(end - from), outName);
    if (close(out) != 0) Fail(outName);
  }
  return 0;
}
