// nimbrell-bench-yardstick FILE OUTDIR
//
// A plain single-pass table scanner: what the kind of work the converter
// does costs when it is done the straightforward way, once per byte. It is
// the yardstick the benchmark holds the converter against; it follows none
// of the converter's rules.
//
// It maps the document (populated in one go), finds every '<' and the '>'
// after it with memchr, tells the tags of a table (table, tr, td, th,
// caption and their end tags) caselessly and passes over all others, and
// keeps the text of cells and captions: common entities decoded, control
// characters made spaces, cells joined by TAB (one more TAB per column of a
// one-digit colspan), rows ended by CR LF. A stack of open tables sends a
// nested table to a file of its own; files are named like the converter's
// (OUTDIR/<name without extension>01.txt, 02.txt, ... in the order the
// tables open) and written in pieces of 256 KiB. A '<' with no '>' after it
// leaves the rest of the document as text.
//
// No cleverness on purpose: no vector instructions of its own, no huge
// pages, no look-ahead beyond the current tag.

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "floor_io.h"

namespace {

constexpr const char* kProgram = "nimbrell-bench-yardstick";
constexpr std::size_t kWritePiece = std::size_t{256} << 10;
constexpr std::size_t kMaxDepth = 64;

[[noreturn]] void Fail(const std::string& what) { nimbrell::bench::Fail(kProgram, what); }

// The character an entity stands for ("amp" for "&amp;"), a space for the
// ones it does not know.
char DecodeEntity(std::string_view name) {
  if (name == "amp") return '&';
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "quot") return '"';
  if (name.size() < 2 || name.size() > 4 || name[0] != '#') return ' ';
  int code = 0;
  for (const char c : name.substr(1)) {
    if (c < '0' || c > '9') return ' ';
    code = code * 10 + (c - '0');
  }
  return code >= 32 && code < 127 ? static_cast<char>(code) : ' ';
}

// Whether the tag name at [p, end) is name (lower case), in any case, and
// ends there.
bool IsTag(const char* p, const char* end, std::string_view name) {
  if (static_cast<std::size_t>(end - p) <= name.size()) return false;
  if (strncasecmp(p, name.data(), name.size()) != 0) return false;
  const char after = p[name.size()];
  return after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\r' ||
         after == '\n';
}

// The columns a cell spans: the digit after "colspan=" in its tag, else 1.
int ColumnSpan(const char* p, const char* end) {
  static constexpr std::string_view kName = "colspan=";
  for (; p + kName.size() < end; ++p) {
    if ((*p | 0x20) != 'c' || strncasecmp(p, kName.data(), kName.size()) != 0) continue;
    const char* value = p + kName.size();
    if (value < end && *value == '"') ++value;
    return value < end && *value >= '0' && *value <= '9' ? *value - '0' : 1;
  }
  return 1;
}

struct OpenTable {
  int fd = -1;
  std::string name;
  std::string out;
  int cellsInRow = 0;
  bool rowOpen = false;
  bool inCell = false;
  bool inCaption = false;
};

class Scanner {
 public:
  explicit Scanner(std::string prefix) : prefix_(std::move(prefix)) { tables_.reserve(kMaxDepth); }

  void Text(const char* p, const char* end);
  void Tag(const char* name, const char* end, bool closing);
  void Finish() {
    while (!tables_.empty()) CloseTable();
  }

 private:
  void OpenNewTable();
  void CloseTable();
  void EndRow(OpenTable& table);
  void StartCell(OpenTable& table, const char* attributes, const char* end);
  void Flush(OpenTable& table);
  void AppendRun(std::string& out, const char* p, const char* end);

  std::string prefix_;
  std::vector<OpenTable> tables_;
  unsigned long count_ = 0;
};

// Text goes to the innermost table's output when a cell or caption is open.
void Scanner::Text(const char* p, const char* end) {
  if (tables_.empty()) return;
  OpenTable& table = tables_.back();
  if (!table.inCell && !table.inCaption) return;
  while (p < end) {
    const char* amp = static_cast<const char*>(std::memchr(p, '&', end - p));
    AppendRun(table.out, p, amp ? amp : end);
    if (!amp) return;
    const std::size_t window = std::min<std::size_t>(end - amp, 12);
    const char* semi = static_cast<const char*>(std::memchr(amp, ';', window));
    if (!semi) {
      table.out += '&';
      p = amp + 1;
      continue;
    }
    table.out += DecodeEntity(std::string_view(amp + 1, semi - amp - 1));
    p = semi + 1;
  }
}

// Appends [p, end) with control characters made spaces, so that a line
// break or TAB in the text cannot split a row or a cell.
void Scanner::AppendRun(std::string& out, const char* p, const char* end) {
  const std::size_t from = out.size();
  out.append(p, end);
  for (std::size_t i = from; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x20 || c == 0x7F) out[i] = ' ';
  }
}

// name is the tag's name (after "<" or "</"), end one past its '>'.
void Scanner::Tag(const char* name, const char* end, bool closing) {
  if (IsTag(name, end, "table")) {
    if (!closing && tables_.size() < kMaxDepth) OpenNewTable();
    if (closing && !tables_.empty()) CloseTable();
    return;
  }
  if (tables_.empty()) return;
  OpenTable& table = tables_.back();
  if (IsTag(name, end, "tr")) {
    EndRow(table);
    table.rowOpen = !closing;
  } else if (IsTag(name, end, "td") || IsTag(name, end, "th")) {
    if (closing) {
      table.inCell = false;
    } else {
      StartCell(table, name + 2, end);
    }
  } else if (IsTag(name, end, "caption")) {
    table.inCaption = !closing;
    if (closing) table.out += "\r\n";
  }
}

void Scanner::StartCell(OpenTable& table, const char* attributes, const char* end) {
  table.rowOpen = true;
  if (table.cellsInRow++ > 0) table.out += '\t';
  table.inCell = true;
  table.out.append(static_cast<std::size_t>(ColumnSpan(attributes, end) - 1), '\t');
}

void Scanner::EndRow(OpenTable& table) {
  if (!table.rowOpen) return;
  table.out += "\r\n";
  if (table.out.size() >= kWritePiece) Flush(table);
  table.rowOpen = false;
  table.inCell = false;
  table.cellsInRow = 0;
}

void Scanner::OpenNewTable() {
  char number[32];
  std::snprintf(number, sizeof number, "%02lu.txt", ++count_);
  OpenTable& table = tables_.emplace_back();
  table.name = prefix_ + number;
  table.fd = open(table.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (table.fd < 0) Fail(table.name);
}

void Scanner::CloseTable() {
  OpenTable& table = tables_.back();
  EndRow(table);
  Flush(table);
  if (close(table.fd) != 0) Fail(table.name);
  tables_.pop_back();
}

void Scanner::Flush(OpenTable& table) {
  nimbrell::bench::WriteAll(kProgram, table.fd, table.out.data(), table.out.size(), table.name);
  table.out.clear();
}

// The whole document, mapped and read in once; an empty one maps nothing.
std::string_view MapDocument(const std::string& input) {
  const int fd = open(input.c_str(), O_RDONLY);
  if (fd < 0) Fail(input);
  struct stat st;
  if (fstat(fd, &st) != 0) Fail(input);
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size == 0) return {};
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (data == MAP_FAILED) Fail(input);
  close(fd);
  return {static_cast<const char*>(data), size};
}

void Scan(std::string_view document, Scanner& scanner) {
  const char* p = document.data();
  const char* const end = p + document.size();
  while (p < end) {
    const char* lt = static_cast<const char*>(std::memchr(p, '<', end - p));
    if (!lt) break;
    scanner.Text(p, lt);
    const char* gt = static_cast<const char*>(std::memchr(lt, '>', end - lt));
    if (!gt) {
      p = lt;
      break;
    }
    const bool closing = lt + 1 < gt && lt[1] == '/';
    scanner.Tag(lt + 1 + closing, gt + 1, closing);
    p = gt + 1;
  }
  scanner.Text(p, end);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE OUTDIR\n", kProgram);
    return 2;
  }
  const std::string input = argv[1];
  std::string stem = input.substr(input.find_last_of('/') + 1);
  if (std::size_t dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0)
    stem.resize(dot);

  Scanner scanner(std::string(argv[2]) + "/" + stem);
  Scan(MapDocument(input), scanner);
  scanner.Finish();
  return 0;
}
