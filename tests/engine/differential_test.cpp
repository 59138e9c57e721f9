// Differential test: thousands of generated documents go through the engine
// and through the slow literal model in support/reference_model, and the two
// must agree byte for byte on every output file and on every table's final
// results entry.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "nimbrell/convert.h"
#include "nimbrell/names.h"
#include "recording_view.h"
#include "reference_model.h"
#include "nimbrell/convert.h"
#include "test_names.h"

namespace {

namespace fs = std::filesystem;
namespace ref = nimbrell::reference;
using nimbrell::SeparatorMode;
using nimbrell::test_support::Described;
using nimbrell::test_support::ModeName;
using nimbrell::test_support::ReadFile;
using nimbrell::test_support::RecordingView;
using namespace std::string_literals;
using namespace std::string_view_literals;

// The test also demands more tables than this number, so raising it raises both the work and the
// table count the generator has to reach. Indexes 0 to 7999 feed SeedFor, well below the 900000 at
// which the joined-document test starts.
constexpr int kDocumentsPerMode = 8000;
// A reported failure goes through Shrink, which may compare up to 4000 candidates, so the limit
// bounds the time as well as the log. Failures past it are still counted and still fail the test.
constexpr int kMaxReportedPerMode = 5;

// Serves both as the parameter list of the generated suite and as the loop of the other tests that
// run in every mode, so a mode added here is covered by all of them.
const SeparatorMode kModes[] = {SeparatorMode::Tab, SeparatorMode::Comma,
                                SeparatorMode::CommaAllQuote, SeparatorMode::CommaAlphaQuote};

// A C++ string literal of the bytes, so that a failing document can be pasted
// straight into the regression table. Octal escapes never swallow the next
// character the way hex escapes can.
std::string Literal(std::string_view bytes) {
  std::string out = "\"";
  // Bytes are taken as unsigned char because a plain char from 0x80 up may be negative, which
  // would spoil the range test and the shifts below.
  for (unsigned char c : bytes) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c >= 32 && c < 127) {
          out.push_back(static_cast<char>(c));
        } else {
          // Three octal digits are written even for small values, since an octal escape ends after
          // three at most. 0xE9 is 233: 233 >> 6 is 3, (233 >> 3) & 7 is 5 and 233 & 7 is 1,
          // giving \351. Byte 1 gives \001, so a digit that follows it in the document stays a
          // character of its own.
          const char digits[] = {'\\', static_cast<char>('0' + (c >> 6)),
                                 static_cast<char>('0' + ((c >> 3) & 7)),
                                 static_cast<char>('0' + (c & 7))};
          out.append(digits, 4);
        }
    }
  }
  // The s suffix makes the pasted literal a std::string of its full length; as a plain C string it
  // would end at the first NUL byte in the document.
  return out + "\"s";
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The engine, seen through a view that records everything it is told.

std::string TableFileName(std::size_t number) {
  // Pads to at least two digits and lets longer numbers grow: 7 gives page07.txt, 12 gives
  // page12.txt and 1001 gives page1001.txt. The "page" part must stay in step with the input name
  // page.html in RunEngine and the base name Compare hands to the model.
  std::string digits = std::to_string(number);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return "page" + digits + ".txt";
}

// What one engine run left behind, on disk and in the view. The outcome starts as Failed and keeps
// that value when ConvertDocument throws, which is why FirstDifference looks at the exception
// before the outcome.
struct EngineRun {
  explicit EngineRun(SeparatorMode mode) : view(mode) {}
  nimbrell::RunOutcome outcome = nimbrell::RunOutcome::Failed;
  std::string exception;  // what the engine threw, if it threw
  std::vector<std::string> files;
  std::vector<std::string> strayFiles;  // anything else the run left in the directory
  RecordingView view;
};

// Owns one temporary root directory for the life of a test and removes it with everything in it at
// the end, including what an aborted run left there. Pass it by reference: the directory goes when
// the object does.
class Scratch {
 public:
  Scratch() {
    // mkdtemp replaces the six X characters in place, so it needs a writable, NUL-terminated
    // buffer; root_ is taken from the pattern only after the call has filled it in.
    std::string pattern = (Base() / "nimbrell-differential-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~Scratch() {
    // The overload with an error code is used because a destructor must not throw; a directory
    // that cannot be removed does not fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // A fresh, empty directory for one document.
  fs::path Fresh() { return root_ / ("d" + std::to_string(next_++)); }

 private:
  // Each document costs a handful of file creations and removals; on a busy
  // disk the journal makes that many times slower than the conversions
  // themselves, so memory-backed storage is preferred unless TMPDIR says
  // otherwise.
  static fs::path Base() {
    // With the error code, is_directory answers false instead of throwing where /dev/shm does not
    // exist, and the function goes on to the system's temporary directory, which honours TMPDIR.
    std::error_code error;
    if (std::getenv("TMPDIR") == nullptr && fs::is_directory("/dev/shm", error) &&
        access("/dev/shm", W_OK) == 0) {
      return "/dev/shm";
    }
    return fs::temp_directory_path();
  }

  fs::path root_;
  // Gives names d0, d1, d2 and so on, so no two documents of one Scratch share a directory. Fresh
  // only forms the path; RunEngine creates it.
  std::uint64_t next_ = 0;
};

// Runs the engine on one document in a directory of its own, so that whatever is found there
// afterwards besides page.html came from this run. The files are read into memory before the
// directory is removed, and the result no longer depends on the disk.
EngineRun RunEngine(Scratch& scratch, std::string_view document, SeparatorMode mode) {
  const fs::path dir = scratch.Fresh();
  fs::create_directory(dir);
  const fs::path input = dir / "page.html";
  {
    // The inner block closes the stream, and so flushes it, before the engine opens the file.
    // Binary mode keeps CR, LF and NUL as generated, which matters because the line count and the
    // cell text are compared exactly.
    std::ofstream out(input, std::ios::binary);
    out.write(document.data(), static_cast<std::streamsize>(document.size()));
  }
  EngineRun run(mode);
  // An exception becomes part of the result rather than ending the test, so a document that makes
  // the engine throw is reported with its seed and can be shrunk like any other mismatch.
  try {
    run.outcome =
        nimbrell::ConvertDocument(input.string(), dir.string(), run.view, nimbrell::RunOptions());
  } catch (const std::exception& e) {
    run.exception = e.what();
  } catch (...) {
    run.exception = "an unknown exception";
  }
  // Reads page01.txt, page02.txt and so on up to the first number that is missing. A file beyond a
  // gap is not read here: with page01.txt and page03.txt present, only the first is collected and
  // the other is listed below as a stray.
  for (std::size_t n = 1;; ++n) {
    const fs::path path = dir / TableFileName(n);
    if (!fs::exists(path)) break;
    run.files.push_back(ReadFile(path));
  }
  // Whatever is neither the input nor one of the files just read counts as stray, which catches
  // leftover temporary files and wrongly numbered tables.
  for (const auto& item : fs::directory_iterator(dir)) {
    const std::string name = item.path().filename().string();
    if (name == "page.html") continue;
    bool expected = false;
    for (std::size_t n = 1; n <= run.files.size(); ++n)
      expected = expected || name == TableFileName(n);
    if (!expected) run.strayFiles.push_back(name);
  }
  // Removed after each document so that thousands of runs do not pile up. If something above
  // throws, the directory stays until Scratch removes its root.
  fs::remove_all(dir);
  return run;
}

// The first way in which the engine's run differs from the model's, or the
// empty text when they agree.
std::string FirstDifference(const ref::Result& want, const EngineRun& got) {
  // The checks go from the broadest failure to the finest, and the first hit is returned. A run
  // that did not finish would also lack files and entries, and reporting those first would hide
  // the cause.
  std::ostringstream out;
  if (!got.exception.empty()) return "the engine threw: " + got.exception;
  if (got.outcome != nimbrell::RunOutcome::Finished) {
    out << "the run did not finish (outcome " << static_cast<int>(got.outcome) << ")";
    // An unfinished run lists every report the view received, as they are the likeliest
    // explanation. A finished run with any report is itself a difference, checked further down.
    for (const auto& report : got.view.reports) out << "\n  " << Literal(Described(report));
    return out.str();
  }
  // RunEngine passes an output directory that already exists, so the engine has no reason to ask
  // whether to create one.
  if (!got.view.confirms.empty()) {
    out << "the engine asked to create " << Literal(got.view.confirms.front().directory);
    return out.str();
  }
  if (!got.view.reports.empty()) {
    out << "the engine reported: " << Literal(Described(got.view.reports.front()));
    return out.str();
  }
  // The record must hold at least one call and end with the pointer off. A run that never touched
  // the pointer is a difference too, not a pass.
  if (got.view.busy.empty() || got.view.busy.back()) {
    return "the wait pointer is not off after the run";
  }
  // Going up to the longer of the two lists catches both a missing and a surplus file. With three
  // files wanted and two written, i = 2 reports page03.txt as missing.
  const std::size_t files = std::max(want.files.size(), got.files.size());
  for (std::size_t i = 0; i < files; ++i) {
    if (i >= got.files.size()) {
      out << "file " << TableFileName(i + 1) << " is missing; expected " << Literal(want.files[i]);
      return out.str();
    }
    if (i >= want.files.size()) {
      out << "file " << TableFileName(i + 1) << " should not exist; it holds "
          << Literal(got.files[i]);
      return out.str();
    }
    if (want.files[i] != got.files[i]) {
      out << "file " << TableFileName(i + 1) << "\n  expected " << Literal(want.files[i])
          << "\n  actual   " << Literal(got.files[i]);
      return out.str();
    }
  }
  if (!got.strayFiles.empty()) {
    out << "unexpected file " << got.strayFiles.front() << " in the output directory";
    return out.str();
  }
  const std::size_t entries = std::max(want.entries.size(), got.view.entries.size());
  for (std::size_t i = 0; i < entries; ++i) {
    // The placeholder stands in for an entry past the end of the shorter list, so a difference in
    // number shows up as a difference in text.
    const std::string w = i < want.entries.size() ? want.entries[i] : "(none)";
    const std::string g = i < got.view.entries.size() ? got.view.entries[i] : "(none)";
    if (w != g) {
      out << "entry " << i << "\n  expected " << Literal(w) << "\n  actual   " << Literal(g);
      return out.str();
    }
  }
  // Entry i, counted from 0, belongs to table i + 1, so the first must carry page01.txt. This
  // checks the name the view was given, apart from the names found on disk.
  for (std::size_t i = 0; i < got.view.fileNames.size(); ++i) {
    if (got.view.fileNames[i] != TableFileName(i + 1)) {
      out << "entry " << i << " was added with the file name " << Literal(got.view.fileNames[i]);
      return out.str();
    }
  }
  // Only the final count is compared, as the model has no notion of progress. A view that was
  // never shown a count is treated as having shown 0.
  const std::int64_t linesShown = got.view.lineCounts.empty() ? 0 : got.view.lineCounts.back();
  if (want.linesRead != linesShown) {
    out << "last line count shown: expected " << want.linesRead << ", actual " << linesShown;
    return out.str();
  }
  return "";
}

// The one test of agreement that everything else here builds on: the empty text means the two
// agree. An exception in the model counts as a difference, and the engine is then not run at all.
std::string Compare(Scratch& scratch, std::string_view document, SeparatorMode mode) {
  ref::Result want;
  try {
    want = ref::ConvertBytes(document, "page", mode);
  } catch (const std::exception& e) {
    return std::string("the model threw: ") + e.what();
  }
  return FirstDifference(want, RunEngine(scratch, document, mode));
}

// Removes stretches of the document for as long as the two still disagree,
// so that a report comes with a small reproducer beside the original.
std::string Shrink(Scratch& scratch, std::string document, SeparatorMode mode) {
  // Limits the candidates tried, each of which costs a full run of model and engine. When it is
  // used up, the smallest document found so far is returned.
  int budget = 4000;
  // Starts with half the document and halves down to single bytes: a document of 10 bytes is tried
  // with stretches of 5, 2 and 1. The lower bound of 1 gives a document of one byte or none a
  // valid starting size.
  for (std::size_t chunk = std::max<std::size_t>(document.size() / 2, 1); chunk >= 1; chunk /= 2) {
    // A stretch size is repeated until a whole pass removes nothing, because taking out a later
    // part can make an earlier one removable.
    bool removed = true;
    while (removed && budget > 0) {
      removed = false;
      for (std::size_t at = 0; at < document.size() && budget > 0;) {
        std::string candidate = document;
        candidate.erase(at, chunk);
        --budget;
        // Any disagreement keeps the candidate, even one unlike the original, so the shrunk
        // document may show another difference. Describe compares it again for that reason.
        if (!Compare(scratch, candidate, mode).empty()) {
          // The position stays where it is after a removal, since the bytes behind the stretch
          // have moved up to it. It advances only when the stretch turns out to be needed.
          document = std::move(candidate);
          removed = true;
        } else {
          at += chunk;
        }
      }
    }
    if (chunk == 1) break;
  }
  return document;
}

// Builds the report for one failing document: the original with its difference and then, if
// anything could be removed, the smaller one with its own. Both are written by Literal and can be
// pasted into kKeptDocuments.
std::string Describe(Scratch& scratch, const std::string& document, SeparatorMode mode,
                     const std::string& difference, const std::string& origin) {
  std::ostringstream out;
  out << "mode " << ModeName(mode) << ", " << origin << "\n  document " << Literal(document)
      << "\n  " << difference;
  const std::string small = Shrink(scratch, document, mode);
  if (small != document) {
    out << "\n  shrunk to " << Literal(small) << "\n  " << Compare(scratch, small, mode);
  }
  return out.str();
}

// ---------------------------------------------------------------------------
// Document generator

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  // Plain modulo keeps the documents the same on every standard library.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(engine_() % n); }
  // True for p of the 100 values, so 0 never holds and 100 always does. It uses up one draw
  // whatever the answer, and adding or dropping a call anywhere in the generator changes what the
  // same seed produces from there on.
  bool Percent(std::uint32_t p) { return Below(100) < p; }

 private:
  // The output of std::mt19937 for a given seed is fixed by the C++ standard, whereas that of the
  // library's distributions is not. That is what lets a reported seed be replayed elsewhere.
  std::mt19937 engine_;
};

struct Token {
  std::string_view text;
  // A share of TotalWeight, not a percentage: a weight of 10 is drawn ten times as often as a
  // weight of 1. Changing, adding or moving a token alters the documents of existing seeds.
  int weight;
};

// Every kind of text that the conversion treats specially, weighted so that
// tables, rows and cells turn up often enough to make real structure.
constexpr Token kTokens[] = {
    // tables
    {"<table>", 10},
    {"<TABLE border=1>", 5},
    {"<Table id=t>", 2},
    {"<table x", 2},
    {"<table", 1},
    {"<TABLEx>", 1},
    {"</table>", 10},
    {"</TABLE >", 3},
    {"</table", 2},
    {"</TABLEx", 2},
    {"</Table>", 2},
    // rows
    {"<tr>", 10},
    {"<TR class=a>", 3},
    {"<tr", 1},
    {"<TRACK>", 1},
    {"</tr>", 7},
    {"</TR >", 2},
    {"</trx", 1},
    // cells
    {"<td>", 12},
    {"<TD ColSpan=3>", 3},
    {"<td rowspan=2>", 3},
    {"<th RowSpan=9 colspan=2>", 2},
    {"<th>", 4},
    {"<TD colspan=\"2\">", 1},
    {"<td colspan=12>", 1},
    {"<td rowspan= 2>", 1},
    {"<td rowspan=3 colspan=0>", 1},
    {"<td colspan=>", 1},
    {"<TD ROWSPAN=2 COLSPAN=3>", 2},
    {"<td rowspan=1>", 1},
    {"<td", 2},
    {"<th", 1},
    {"</td>", 12},
    {"</TD>", 2},
    {"</td >", 1},
    {"</th>", 3},
    {"</TH>", 2},
    {"<thead>", 2},
    {"</thead>", 1},
    {"<tbody>", 1},
    // captions
    {"<caption>", 3},
    {"<CAPTION align=top>", 1},
    {"<caption", 1},
    {"</CAPTION>", 3},
    {"</caption>", 2},
    // other tags
    {"<b>", 2},
    {"</b>", 2},
    {"<br>", 1},
    {"<>", 1},
    {"<!-- <table> -->", 1},
    {"<a href=\"x\">", 1},
    // lone delimiters
    {"<", 3},
    {">", 3},
    {"&", 3},
    {";", 3},
    {"/", 1},
    {"=", 1},
    // entities
    {"&amp;", 2},
    {"&lt;", 2},
    {"&gt;", 2},
    {"&quot;", 2},
    {"&nbsp;", 3},
    {"&LT;", 1},
    {"&#169;", 1},
    {"&169;", 1},
    {"&255.7;", 1},
    {"&255.5;", 1},
    {"&copy;", 1},
    {"&amp;lt;", 2},
    {"&amp;amp;gt;", 1},
    {"&reg;", 1},
    {"&emdash;", 1},
    {"&NBSP;", 1},
    {"&;", 1},
    {"&1 50;", 1},
    {"&x y;", 1},
    {"&nbsp", 1},
    // words, numbers, punctuation, blanks
    {"Name", 3},
    {"Price", 2},
    {"x", 3},
    {"Fruit prices", 1},
    {"a b", 2},
    {"Q&A", 1},
    {"0.50", 2},
    {"12", 2},
    {"7", 2},
    {",", 3},
    {"\"", 2},
    {"'", 1},
    {" ", 6},
    {"  ", 2},
    {"\t", 3},
    // UTF-8: letters, non-letters, four-byte sequences
    {"\xC3\xA9", 2},
    {"\xD0\x96", 2},
    {"\xE4\xB8\xAD", 2},
    {"\xE2\x82\xAC", 2},
    {"\xC3\x9F", 1},
    {"\xF0\x9F\x98\x80", 1},
    {"\xF0\x90\x90\x80", 1},
    {"\xEF\xBC\xA1", 1},
    {"\xC2\xB5", 1},
    {"\xC7\x85", 1},
    {"\xC4\xB0", 1},
    // bytes that are no UTF-8 sequence: Windows-1252 characters
    {"\xE9", 2},
    {"\x81", 2},
    {"\xC3", 2},
    {"\x8A", 1},
    {"\x9F", 1},
    {"\xB5", 1},
    {"\xDF", 1},
    {"\x80", 1},
    {"\xC0\xAF", 1},
    {"\xED\xA0\x80", 1},
    {"\xE4\xB8", 1},
    {"\xF0\x9F\x98", 1},
    {"\xF4\x90\x80\x80", 1},
    {"\xFF", 1},
    {"\x83", 1},
    {"\x8D", 1},
    // control characters
    {"\x01", 1},
    {"\x7F", 1},
    {"\0"sv, 1},
    {"\x0B", 1},
    {"\x0C", 1},
    // characters that other systems take for line ends or strip: NEL, LS, BOM
    {"\xC2\x85", 1},
    {"\xE2\x80\xA8", 1},
    {"\xEF\xBB\xBF", 1},
    // line ends
    {"\r", 3},
    {"\n", 4},
    {"\r\n", 4},
    {"\n\r", 1},
    // pieces that a cut can join into a tag
    {"<TA", 2},
    {"<TAB", 1},
    {"BLE>", 2},
    {"LE>", 1},
    {"</TA", 2},
    {"</TABL", 1},
    {"ABLE>", 1},
    {"</", 2},
    {"<T", 1},
    {"R>", 1},
    {"D>", 1},
    {"H>", 1},
    {"</tr<tr>", 1},
    {"</TR<td>", 1},
    // entities that only form once the tags inside them are gone
    {"&l<b>t;", 1},
    {"&am<i></i>p;", 1},
    {"&nb", 1},
    {"sp;", 1},
    {"&x<y;", 1},
};

// Computed from the table so that the range of the draw in SoupToken cannot drift from the weights
// it walks through.
constexpr int TotalWeight() {
  int total = 0;
  for (const Token& t : kTokens) total += t.weight;
  return total;
}

void AppendUtf8(std::string& out, char32_t c) { out += ref::ToUtf8(std::u32string(1, c)); }

// Any Unicode scalar value, mostly from the first planes, to exercise the
// letter test across the whole range.
void RandomCodePoint(Random& random, std::string& out) {
  char32_t c;
  const auto kind = random.Below(10);
  if (kind < 3) {
    // Three draws in ten stay in U+0080 to U+024F, where accented Latin letters and signs stand
    // close together. All three ranges begin at 0x80 or above, so no ASCII character comes from
    // here.
    c = 0x80 + random.Below(0x250 - 0x80);
  } else if (kind < 8) {
    // Surrogates are no scalar values and have no valid UTF-8 form, so a hit in U+D800 to U+DFFF
    // is drawn again. Ill-formed surrogate bytes still reach the documents through a token of
    // their own.
    do c = 0x80 + random.Below(0x10000 - 0x80);
    while (c >= 0xD800 && c < 0xE000);
  } else {
    c = 0x10000 + random.Below(0x110000 - 0x10000);
  }
  AppendUtf8(out, c);
}

void SoupToken(Random& random, std::string& out) {
  if (random.Below(60) == 0) {
    RandomCodePoint(random, out);
    return;
  }
  // Walks the table, taking off weights until the draw falls inside one. With 10 and 5 as the
  // first weights, a draw of 12 passes the first token, becomes 2 and picks the second. The draw
  // is below the total, so the loop returns before the table ends and exactly one token is added.
  int pick = static_cast<int>(random.Below(TotalWeight()));
  for (const Token& t : kTokens) {
    if (pick < t.weight) {
      out += t.text;
      return;
    }
    pick -= t.weight;
  }
}

std::string Soup(Random& random) {
  // The target is 0 to 600 bytes, so the empty document turns up too. The last token may carry the
  // text a little past the target.
  const std::size_t target = random.Below(601);
  std::string out;
  while (out.size() < target) SoupToken(random, out);
  return out;
}

template <std::size_t N>
std::string_view Pick(Random& random, const std::string_view (&choices)[N]) {
  // N is deduced from the array, so choices can be added without touching a count. Each place is
  // equally likely, and repeating a string is how the lists below weight it: "<table>" fills three
  // of the seven places in kOpen.
  return choices[random.Below(N)];
}

void Gap(Random& random, std::string& out) {
  // Out of 100 draws, 60 add nothing, 20 add LF, 8 CR LF, 4 a lone CR and 8 a blank. The mix of
  // line ends exercises the line count as well as the text between tags.
  const auto r = random.Below(100);
  if (r < 60) return;
  if (r < 80)
    out += "\n";
  else if (r < 88)
    out += "\r\n";
  else if (r < 92)
    out += "\r";
  else
    out += " ";
}

// Declared ahead because Content can put a table inside a cell while Table fills its cells through
// Content.
void Table(Random& random, std::string& out, int depth);

// A complete table standing inside the pieces of a split "<TABLE" or
// "</TABLE": cutting the table out joins the pieces into a tag.
void Spliced(Random& random, std::string& out) {
  static constexpr std::string_view kTags[] = {"<TABLE", "<table", "</TABLE", "</table", "<TaBlE"};
  const std::string_view tag = Pick(random, kTags);
  // The split leaves at least one character on both sides: for the six of "<TABLE" it is 1 to 5. A
  // split of 3 writes "<TA", then the complete table, then "BLE".
  const std::size_t split = 1 + random.Below(static_cast<std::uint32_t>(tag.size() - 1));
  out += tag.substr(0, split);
  out += "<table><tr><td>";
  out += random.Percent(50) ? "in" : "<b>1</b>";
  out += "</td></tr></table>";
  out += tag.substr(split);
  // The ending decides what the joined tag becomes: closed at once, closed after an attribute,
  // left without its ">", or closed and followed by a row with no closing table tag.
  static constexpr std::string_view kEnds[] = {">", " x>", "", "><tr><td>j</td></tr>"};
  out += Pick(random, kEnds);
}

void Content(Random& random, std::string& out, int depth) {
  static constexpr std::string_view kWords[] = {"Apple",
                                                "n/a",
                                                "0.50",
                                                "12",
                                                "x",
                                                "Name",
                                                "a, b",
                                                "\"q\"",
                                                "",
                                                "7",
                                                "\xC3\xA9t\xC3\xA9",
                                                "\xE2\x82\xAC"};
  static constexpr std::string_view kEntities[] = {
      "&nbsp;", "&amp;", "&lt;b&gt;", "&quot;", "&copy;", "&amp;lt;", "&#169;", "&169;", "&;"};
  // Zero to three pieces, so about one call in four adds nothing and empty cells and captions are
  // common.
  const auto pieces = random.Below(4);
  for (std::uint32_t i = 0; i < pieces; ++i) {
    // The limits are cumulative: 35 in 100 give a word, 12 an entity, 10 a code point and so on.
    // Nested tables stop at depth 3, which bounds the recursion; there the draws 65 to 69 fail the
    // depth test and fall to the next branch, so Spliced takes them.
    const auto r = random.Below(100);
    if (r < 35)
      out += Pick(random, kWords);
    else if (r < 47)
      out += Pick(random, kEntities);
    else if (r < 57)
      RandomCodePoint(random, out);
    else if (r < 65)
      out += "<b>"s + std::string(Pick(random, kWords)) + "</b>";
    else if (r < 70 && depth < 3)
      Table(random, out, depth + 1);
    else if (r < 72)
      Spliced(random, out);
    else if (r < 85)
      SoupToken(random, out);
    else
      Gap(random, out);
  }
}

// Writes one table whose parts are each complete most of the time and damaged now and then: tags
// without ">", missing row or table ends, cells closed by the wrong tag. Enough structure survives
// to give real rows, while the damage reaches into whatever follows.
void Table(Random& random, std::string& out, int depth) {
  static constexpr std::string_view kOpen[] = {
      "<table>", "<table>", "<table>", "<TABLE border=1>", "<table class=\"t\">",
      "<Table>", "<table x"};
  static constexpr std::string_view kCaptionOpen[] = {"<caption>", "<CAPTION>",
                                                      "<caption align=top>", "<caption"};
  static constexpr std::string_view kCaptionClose[] = {"</caption>", "</CAPTION>", "</caption>",
                                                       ""};
  static constexpr std::string_view kRowOpen[] = {"<tr>",         "<tr>", "<tr>", "<tr>",
                                                  "<TR class=a>", "",     "<tr"};
  static constexpr std::string_view kRowClose[] = {"</tr>", "</tr>",  "</tr>", "</TR>",
                                                   "",      "</TR >", "</tr"};
  static constexpr std::string_view kCellOpen[] = {"<td>",
                                                   "<td>",
                                                   "<td>",
                                                   "<td>",
                                                   "<th>",
                                                   "<TD>",
                                                   "<td colspan=2>",
                                                   "<TD ColSpan=3>",
                                                   "<td rowspan=2>",
                                                   "<td RowSpan=3>",
                                                   "<th RowSpan=9 colspan=2>",
                                                   "<td rowspan=2 colspan=2>",
                                                   "<td colspan=\"2\">",
                                                   "<td"};
  static constexpr std::string_view kClose[] = {"</table>", "</table>", "</table>",
                                                "</table>", "</TABLE>", "</TABLE >",
                                                "</table",  "",         "</TABLEx"};

  out += Pick(random, kOpen);
  Gap(random, out);
  if (random.Percent(25)) {
    out += Pick(random, kCaptionOpen);
    Content(random, out, depth);
    out += Pick(random, kCaptionClose);
    Gap(random, out);
  }
  // The tag is not closed here. It begins with the same three characters as a header cell, "<th",
  // which makes it a useful trap for the cell search.
  if (random.Percent(8)) out += "<thead>";
  // Rows and cells are both drawn from 0 to 4, so tables without rows and rows without cells occur
  // as well.
  const auto rows = random.Below(5);
  for (std::uint32_t r = 0; r < rows; ++r) {
    out += Pick(random, kRowOpen);
    Gap(random, out);
    const auto cells = random.Below(5);
    for (std::uint32_t c = 0; c < cells; ++c) {
      const std::string_view open = Pick(random, kCellOpen);
      out += open;
      if (random.Percent(10)) {
        // No ASCII letter in the raw text: only the character decides the quoting.
        random.Percent(50) ? RandomCodePoint(random, out) : SoupToken(random, out);
      } else {
        Content(random, out, depth);
      }
      // The third character tells the kinds apart: "<th RowSpan=9 colspan=2>" has h there, "<TD>"
      // has D. It is needed so that the end tag below can match the cell or deliberately not match
      // it.
      const bool header = open.size() > 2 && (open[2] == 'h' || open[2] == 'H');
      // Of 100 cells, 82 get their own end tag, 6 that of the other kind, 4 one with a blank
      // before its ">", and 8 none.
      const auto end = random.Below(100);
      if (end < 82)
        out += header ? "</th>" : "</td>";
      else if (end < 88)
        out += header ? "</td>" : "</th>";
      else if (end < 92)
        out += "</td >";
      // else: no closing tag
      Gap(random, out);
    }
    out += Pick(random, kRowClose);
    Gap(random, out);
  }
  // Rarely, a closing caption tag early and an unfinished caption tag at the
  // very end: the caption then runs from the table's start.
  if (random.Percent(3)) out += "</caption><caption";
  out += Pick(random, kClose);
}

// Up to two loose tokens, then one to three tables with occasional splices and strays between
// them, so a table seldom stands in a perfectly regular document.
std::string Structured(Random& random) {
  std::string out;
  const auto before = random.Below(3);
  for (std::uint32_t i = 0; i < before; ++i) SoupToken(random, out);
  const auto tables = 1 + random.Below(3);
  for (std::uint32_t i = 0; i < tables; ++i) {
    if (random.Percent(10)) Spliced(random, out);
    Table(random, out, 0);
    Gap(random, out);
    if (random.Percent(30)) SoupToken(random, out);
  }
  if (random.Percent(30)) out += "\r\n";
  return out;
}

// Starts from a structured document and makes one to four edits by byte position, so an edit can
// split a tag, an entity or a UTF-8 sequence at any point.
std::string Mutated(Random& random) {
  std::string out = Structured(random);
  const auto edits = 1 + random.Below(4);
  for (std::uint32_t i = 0; i < edits; ++i) {
    const std::size_t at =
        out.empty() ? 0 : random.Below(static_cast<std::uint32_t>(out.size() + 1));
    switch (random.Below(4)) {
      // The position may equal the size, which erase and insert both accept; erase then removes
      // nothing, and a count running past the end is cut to what is there.
      case 0: out.erase(at, 1 + random.Below(8)); break;
      case 1: {
        std::string token;
        SoupToken(random, token);
        out.insert(at, token);
        break;
      }
      case 2: {
        const std::size_t from =
            out.empty() ? 0 : random.Below(static_cast<std::uint32_t>(out.size()));
        // Copies up to 20 bytes from anywhere in the document to another place, which doubles tags
        // or parts of them. For an empty document the start is fixed at 0, as Below(0) would
        // divide by zero.
        const std::string piece = out.substr(from, 1 + random.Below(20));
        out.insert(std::min(at, out.size()), piece);
        break;
      }
      default:
        // Puts any byte value in place of one byte. The position can be one past the last byte,
        // and that edit is then dropped.
        if (at < out.size()) out[at] = static_cast<char>(random.Below(256));
    }
  }
  return out;
}

// The seed alone decides the document, so the seed in a failure report is enough to build it
// again. A third each are token soup, structured and mutated.
std::string Generate(std::uint32_t seed) {
  Random random(seed);
  std::string document;
  switch (random.Below(3)) {
    case 0: document = Soup(random); break;
    case 1: document = Structured(random); break;
    default: document = Mutated(random); break;
  }
  // Nested tables can grow large, so anything over 800 bytes is cut to between 600 and 799. The
  // cut ignores structure and may end the document inside a tag or a character.
  if (document.size() > 800) document.resize(600 + random.Below(200));
  // Added after the cut so that the byte order mark really stands at the very start; a marked
  // document can therefore reach 803 bytes.
  if (random.Percent(3)) document.insert(0, "\xEF\xBB\xBF");
  if (random.Percent(4)) {
    // No ">" after some point: opening tags there have no end.
    const std::size_t from = random.Below(static_cast<std::uint32_t>(document.size() + 1));
    document.erase(
        std::remove(document.begin() + static_cast<std::ptrdiff_t>(from), document.end(), '>'),
        document.end());
  }
  return document;
}

std::uint32_t SeedFor(SeparatorMode mode, int index) {
  // Consecutive modes are 1000003 apart, so their seeds do not overlap while the index stays below
  // that. The highest index used here is 901199, in the joined-document test.
  return static_cast<std::uint32_t>(static_cast<int>(mode) * 1000003 + index);
}

// ---------------------------------------------------------------------------

class GeneratedDocuments : public ::testing::TestWithParam<SeparatorMode> {};

TEST_P(GeneratedDocuments, EngineMatchesModel) {
  const SeparatorMode mode = GetParam();
  Scratch scratch;
  // Counts all mismatches, including those not described, so the final expectation gives the true
  // total.
  int failures = 0;
  std::size_t bytes = 0;
  std::size_t tables = 0;
  for (int i = 0; i < kDocumentsPerMode; ++i) {
    const std::uint32_t seed = SeedFor(mode, i);
    const std::string document = Generate(seed);
    bytes += document.size();
    try {
      // The model runs here once more just to count its tables. An exception leaves the count as
      // it was, and the comparison that follows turns it into a failure.
      tables += ref::ConvertBytes(document, "page", mode).files.size();
    } catch (const std::exception&) {
      // reported by Compare below
    }
    const std::string difference = Compare(scratch, document, mode);
    if (difference.empty()) continue;
    if (++failures <= kMaxReportedPerMode) {
      ADD_FAILURE() << Describe(scratch, document, mode, difference,
                                "generated from seed " + std::to_string(seed));
    }
  }
  EXPECT_EQ(failures, 0) << "documents that differ in mode " << ModeName(mode) << " (first "
                         << kMaxReportedPerMode << " shown above)";
  // The generator must keep producing tables; a drop here means it went stale.
  EXPECT_GT(tables, static_cast<std::size_t>(kDocumentsPerMode)) << bytes << " bytes in all";
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// distinct, so ModeName has to give such a name for every mode in kModes.
INSTANTIATE_TEST_SUITE_P(Differential, GeneratedDocuments, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(ModeName(info.param)); });

// Documents kept for good: shapes that once made the two disagree, and the
// rules' sharpest corners. Each runs in every mode.
struct KeptDocument {
  const char* why;
  // Held as std::string because some documents contain a NUL byte. Entries need the s suffix for
  // the same reason: "\000"s is one character long, while the plain literal would convert to an
  // empty string.
  std::string document;
};

// A document shrunk by a failing run can be added here as printed, with a line saying which rule
// it tests. That text and the mode are what identify the entry when it fails.
const KeptDocument kKeptDocuments[] = {
    {"three tables, one nested",
     "<table><tr><td>A</td><td><table><tr><td>B</td></tr></table></td></tr>\n</table>\n"
     "<table><tr><td>C</td></tr></table>"s},
    {"opening tag whose > lies past the closing tag",
     " <table</table><table><tr><td>z</td></tr></table>"s},
    {"closing tag that nothing opened, then a table",
     "x</table><table><tr><td>y</td></tr></table>"s},
    {"unterminated table around a complete one",
     "<table id=o><tr><td><table><tr><td>i</td></tr></table></td></tr>"s},
    {"cut joins <TA and BLE> into an opening tag",
     "<TA<table><tr><td>in</td></tr></table>BLE><tr><td>out</td></tr></table>"s},
    {"cut joins </TA and BLE> into a closing tag",
     "<table><tr><td>a</td></tr></TA<table>b</table>BLE><table>c</table>"s},
    {"closing tag with a blank before its >", "<table><td>a</td></TABLE >tail"s},
    {"no > after the opening pattern", "ab <table x </table"s},
    {"cell tag without > ends the row", "<table><tr><td>a</td><td x</td><td>b</td></tr></table>"s},
    {"first cell as caption is cleaned twice",
     "<table><tr><td>&amp;lt;b&amp;gt;</td><td>&amp;lt;</td></tr></table>"s},
    {"caption of only tags", "<table><caption><b></b></caption><tr><td>1</td></tr></table>"s},
    {"closing caption before an unfinished opening",
     "<table>x</caption><caption<tr><td>1</td></tr></table>"s},
    {"thead taken for a header cell",
     "<table><thead><tr><th>H</th></tr></thead><tr><td>1</td></tr></table>"s},
    {"spans in every spelling",
     "<table><tr><td rowspan=3 colspan=2>a</td><td ROWSPAN=2>b</td><td colspan=12>c</td></tr>"
     "<tr><td colspan=\"3\">d</td></tr><tr><td>e</td><td>f</td></tr><tr><td>g</td></tr></table>"s},
    {"UTF-8 and Windows-1252 characters side by side",
     "<table><tr><td>caf\xC3\xA9</td><td>\xE9</td><td>\x81</td><td>\xC3</td><td>\xE2\x82\xAC</td>"
     "<td>\xF0\x90\x90\x80</td><td>\xED\xA0\x80</td></tr></table>"s},
    {"every line end", "<table>\r<tr>\n<td>a\r\nb</td>\n\r<td>\0c\x7F</td></tr></table>\r\n"s},
    {"row tag near the end", "<table><td>1</td><tr<TR"s},
    // The smallest documents on which a single wrong step shows, one per step.
    {"no > between opening and closing tag", "<table</TABLE>"s},
    {"stray closing tag before the only table", "</TABLE<table"s},
    {"unterminated table searched from the start", "<TABLE<table</TABLE"s},
    {"cut removes exactly 8 characters", "<TABLE</TABLEx<TABLE>"s},
    {"caption taken from the table's start", "<TABLE</caption><caption"s},
    {"caption quoted by its cleaned text", "<table<CAPTION><b></caption>"s},
    {"row resumes one past </TR", "<TABLE<td</tr<TR"s},
    {"cells before the first row tag", "<TABLE<th<TR"s},
    {"entry counts rows", "<Table<TD<tr><tr><tr"s},
    {"first cell cleaned in place", "<TABLE<tr<td>&lt;></TD>"s},
    {"entity search resumes after the decoded character", "<TABLE<tr<td>&amp;;</td>"s},
    {"tag search resumes where the tag was", "<TABLE<td><><></td><tr"s},
    {"cell end tag needs its >", "<TABLE<td></td<tr"s},
    {"span value is one digit", "<TABLE<tdcolspan=12></td><TR"s},
    {"row span in slot 1 adds nothing", "<TABLE<tdRowSpan=3></td><tR"s},
    {"row span carries into the next row", "<TABLE<thRowSpan=9></th><TR><TD></td>"s},
    {"cell without > ends the row", "<Table<tr7</td><td"s},
    {"LT is no entity name", "<TABLE<td>&LT;</td><tr"s},
    {"one blank per character", "<TABLE<td>\345\242\244</td><tr"s},
    {"Windows-1252 letter", "<TABLE<TD>\212</td><TR"s},
    {"micro sign is a letter", "<TABLE<tr<td>\265</td>"s},
    {"four-byte letter", "<TABLE<TD>\360\220\220\200</td><tr"s},
    {"overlong form is two characters", "<TABLE<TR<td>\300\257</td>"s},
    {"surrogate form is three characters", "<TABLE<td>\355\240\200</td><tr"s},
    {"LF then CR is two line ends", "\n\r"s},
    {"CR at the end adds no line", "\r"s},
    {"NUL is a character", "\000"s},
    {"no table, exact case", "<Table"s},
};

TEST(DifferentialRegression, KeptDocumentsAgreeInEveryMode) {
  Scratch scratch;
  for (const KeptDocument& kept : kKeptDocuments) {
    for (SeparatorMode mode : kModes) {
      // These go straight to Compare without Shrink, as nearly all are already close to the
      // smallest form that shows their rule.
      const std::string difference = Compare(scratch, kept.document, mode);
      EXPECT_EQ(difference, "") << kept.why << ", mode " << ModeName(mode) << "\n  document "
                                << Literal(kept.document);
    }
  }
}

// Sizes beyond the old fixed limits: more than 99999 rows or slots (the entry
// widens), more than 998 slots with row spans, more than 999 tables, and
// texts far beyond 32767 characters with tags and entities all along them.
std::string Repeat(std::string_view piece, int times) {
  std::string out;
  // The final size is known beforehand, so the text is allocated once; some callers build more
  // than a megabyte. The count must not be negative, since it is converted to an unsigned size.
  out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(DifferentialLarge, EngineMatchesModelBeyondTheOldLimits) {
  // Also takes the file numbers to four digits, page1001.txt being the last, so the name padding
  // and the search for files in RunEngine are tested past two digits.
  std::string manyTables;
  for (int i = 0; i < 1001; ++i)
    manyTables += "<table><tr><td>" + std::to_string(i) + "</td></tr></table>\n";
  // The first row has 1005 cells, the last five of which span three rows. The rows below hold 1003
  // and 1006 cells, so they run into the spanned columns at the far end of the row.
  const std::string wideSpans = "<table><tr>" + Repeat("<td>a</td>", 1000) +
                                Repeat("<td rowspan=3>s</td>", 5) + "</tr>\n<tr>" +
                                Repeat("<th>b</th>", 1003) + "</tr><tr>" +
                                Repeat("<td>c</td>", 1006) + "</tr></table>";
  // All three texts pass 32767 characters before cleaning: the caption's 15-character unit
  // repeated 2500 times is 37500, the first cell's 23 characters times 1500 are 34500, and the
  // second cell has 40000 letters before its entity.
  const std::string longCell = "<table><caption>" + Repeat("<i>cap</i>&amp;", 2500) +
                               "</caption><tr><td>" +
                               Repeat("x&lt;<b>y</b>&nbsp;\xC3\xA9&q;", 1500) + "</td><td>" +
                               Repeat("z", 40000) + "&gt;</td></tr></table>";
  // An odd-length unit repeated past 1 MiB puts its line ends, multi-byte
  // characters, stray bytes and tags across every power-of-two boundary.
  const std::string straddling =
      "<table>" +
      Repeat("<tr><td>\r\n\xE4\xB8\xAD&amp;\xF0\x9F\x98\x80\xC3\r\xE9\n</td></tr>x", 30000) +
      "</table>";
  // In the first entry the repeated unit is 37 bytes, and 30000 of them make 1,110,000, past the
  // 1,048,576 of 1 MiB. As 37 shares no factor with a power of two, successive boundaries fall at
  // different places in the unit.
  const KeptDocument large[] = {
      {"units across buffer boundaries", straddling},
      {"100001 rows", "<table>\n" + Repeat("<tr><td>1</td></tr>\n", 100001) + "</table>"},
      {"a row of 100000 slots",
       "<table><tr>" + Repeat("<th>h</th><td>d</td>", 50000) + "</tr></table>"},
      {"more than 998 slots with row spans", wideSpans},
      {"1001 tables", manyTables},
      {"cells and a caption far beyond 32767 characters", longCell},
      // Shapes where one kind of tag is missing for long stretches, so any
      // remembered "next occurrence" must stay right.
      {"no </TR anywhere", "<table>" + Repeat("<tr><td>a</td><th>b</th>\n", 3000) + "</table>"},
      {"</TR only at the end", "<table>" + Repeat("<tr><td>a</td>", 2000) + "</tr></table>"},
      {"TH only in the last row",
       "<table>" + Repeat("<tr><td>a</td><td>b</td></tr>", 2000) + "<tr><th>h</th></tr></table>"},
      {"a row of TD cells and no TH", "<table><tr>" + Repeat("<td>x</td>", 3000) + "</tr></table>"},
      {"tables nested 2000 deep",
       Repeat("<table><tr><td>o", 2000) + Repeat("</td></tr></table>i", 2000)},
      {"2000 closing tags, then a table",
       Repeat("</table>", 2000) + "<table><tr><td>t</td></tr></table>"},
      {"2000 opening tags and no closing tag", Repeat("<table><tr><td>u", 2000)},
      {"ampersands without a semicolon, then one", "<table><tr><td>" + Repeat("&", 40000) +
                                                       "</td><td>" + Repeat("&a", 20000) +
                                                       ";</td></tr></table>"},
      {"< without >", "<table><tr><td>" + Repeat("<", 40000) + "</td></tr></table>"},
      {"one cell of 300000 characters",
       "<table><tr><td>" + Repeat("ab\xC3\xA9 ", 60000) + "</td></tr></table>"},
  };
  Scratch scratch;
  for (const KeptDocument& doc : large) {
    // Two of the four modes are run, one for each separator, since a single document here costs
    // far more than a generated one. The comma mode chosen is the one whose quoting depends on the
    // text of the cell.
    for (SeparatorMode mode : {SeparatorMode::Tab, SeparatorMode::CommaAlphaQuote}) {
      const std::string difference = Compare(scratch, doc.document, mode);
      // Too big to print or shrink: name the case and the difference only.
      EXPECT_EQ(difference.substr(0, 2000), "") << doc.why << ", mode " << ModeName(mode);
    }
  }
}

// Every character up to U+1FFFF alone in a cell: in CommaAlphaQuote mode its
// quotes show whether it counts as a letter.
TEST(DifferentialLarge, EngineClassifiesEveryCharacterAsTheModelDoes) {
  std::string document = "<table>";
  // Drives both the row breaks and the switch between TD and TH. It stays unchanged from the
  // opening tag to the closing one, so the two match, and is raised only in the test for the row's
  // end.
  int cells = 0;
  for (char32_t c = 0x80; c < 0x20000; ++c) {
    // Leaving out the 2048 surrogates gives 128896 characters, exactly 2014 rows of 64, so the
    // last row is closed like the others. Another range may end in an open row and so test
    // something more than the letter rule.
    if (c >= 0xD800 && c < 0xE000) continue;
    if (cells % 64 == 0) document += "<tr>";
    document += cells % 2 ? "<th>" : "<td>";
    AppendUtf8(document, c);
    document += cells % 2 ? "</th>" : "</td>";
    if (++cells % 64 == 0) document += "</tr>\n";
  }
  document += "</table>";
  Scratch scratch;
  const std::string difference = Compare(scratch, document, SeparatorMode::CommaAlphaQuote);
  EXPECT_EQ(difference.substr(0, 2000), "");
}

// Many generated documents end to end: tables, stray tags and unfinished
// tables of one document reach into the next, at sizes far beyond one
// generated document.
TEST(DifferentialLarge, EngineMatchesModelOnConcatenatedDocuments) {
  Scratch scratch;
  for (SeparatorMode mode : kModes) {
    for (int block = 0; block < 3; ++block) {
      // The blocks start at 900000, 900400 and 900800 and take 400 indexes each. These lie beyond
      // those of the generated suite, so the pieces are not documents it has already compared.
      const int first = 900000 + block * 400;
      std::string document;
      // Joined with nothing in between, so a cut-off tag can be completed by the next document's
      // first bytes and a byte order mark can end up in the middle of the text.
      for (int i = 0; i < 400; ++i) document += Generate(SeedFor(mode, first + i));
      // The result is not shrunk; the message names the first and last seed instead, and Generate
      // rebuilds the joined document from that range.
      const std::string difference = Compare(scratch, document, mode);
      EXPECT_EQ(difference.substr(0, 2000), "")
          << "mode " << ModeName(mode) << ", the documents of seeds " << SeedFor(mode, first)
          << " to " << SeedFor(mode, first + 399) << " joined";
    }
  }
}

}  // namespace
