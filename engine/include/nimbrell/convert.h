#pragma once

// What the front ends use of the engine: converting a document, the run's
// options and outcome, the view a run talks to, the separator styles, the
// names of what a run reads and writes, the home folder and the text shown
// on a terminal. Nothing else of the engine is theirs.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrell {

// How the items of a line are separated and quoted. Tab separates with a TAB;
// the three others with a comma. CommaAllQuote quotes every item,
// CommaAlphaQuote only the items that have letters.
enum class SeparatorMode { Tab, Comma, CommaAllQuote, CommaAlphaQuote };

// A failure that ended a run, as the run has it: what failed and where the
// run was. The front end words the message; the engine writes no message
// text of its own.
struct FailureReport {
  std::string description;   // what failed: "File not found: page.html", "Out of memory", ...
  std::int64_t tableNo = 0;  // the table being written, from 1; 0 when none had begun
  // The row and the cell taken last, as the page has them (long ones cut
  // short); empty when there are none, or no memory was left to keep them.
  std::string rowText;
  std::string cellText;
  // The page needed more memory than the run's budget (RunOptions::
  // maxMemory): a front end that can change the budget may say how.
  bool overMemoryBudget = false;

  friend bool operator==(const FailureReport&, const FailureReport&) = default;
};

// The limit a cut table passed.
enum class TableCut {
  Cells,         // RunOptions::maxGridCells
  SheetRows,     // the 1,048,576 rows of a worksheet
  SheetColumns,  // the 16,384 columns of a worksheet
};

// A table the grid reading wrote in part: its filled grid holds more cells
// (rows x columns) than RunOptions::maxGridCells, so its file has only its
// first rows, as many as fit the limit at the width they need (the first
// row alone, cut after that many cells, when it is wider by itself); or a
// workbook's worksheet holds only its first rows, or each row's first
// columns. Its entry says so too.
struct CutTable {
  std::string fileName;       // the table's file, as its entry names it
  std::int64_t rows = 0;      // the rows written
  std::int64_t columns = 0;   // in each of them
  std::int64_t maxCells = 0;  // the cells written, when the cut is by cells or rows
  TableCut cut = TableCut::Cells;

  friend bool operator==(const CutTable&, const CutTable&) = default;
};

// The run's one question: the output directory is missing; may the run
// create it (and every missing folder above it)?
struct MissingOutputDirectory {
  std::string directory;  // as the run was given it, with a "/" added when it had none

  friend bool operator==(const MissingOutputDirectory&, const MissingOutputDirectory&) = default;
};

// Everything a conversion run tells or asks its front end. The engine never
// prints and never touches a window: it talks to the outside only through
// this interface and through the files it writes.
//
// Calls are frequent (once per input line and once per table row), so an
// implementation keeps them cheap and throttles its own repaints.
//
// A stop is an exception, not a status: when Yield() returns false, the
// engine throws RunStopped (run_stopped.h) right there, and it unwinds up to
// ConvertDocument, which returns RunOutcome::Stopped. Yields happen deep
// inside the row loop of a table source; a status would have to be passed
// up through every level of it, beside the RunFailure exceptions that a
// failed write already sends the same way.
class RunView {
 public:
  enum class Answer { Ok, Cancel };

  virtual ~RunView() = default;

  // The number of input lines read so far, after every line.
  virtual void ShowLineCount(std::int64_t lines) = 0;

  // The results list: emptied at the start of a run, one entry appended per
  // table (with the name of the table's output file, kept beside the entry),
  // then rewritten by 0-based index after every row of that table. Rewrites
  // come once per row, so their text is handed over by swapping: a view that
  // keeps the text swaps it with storage of its own (then the engine's
  // string holds whatever that was), and the engine makes the next text in
  // the storage it got back, without copying a long caption again.
  virtual void ClearResults() = 0;
  virtual void AddResult(const std::string& text, const std::string& fileName) = 0;
  virtual void SetResult(std::size_t index, std::string& text) = 0;

  // The wait pointer while a run works.
  virtual void SetBusy(bool on) = 0;

  // Whether to create the missing output directory; the run goes on only
  // on Ok (a window asks with OK and Cancel, closing it counts as Cancel).
  virtual Answer Confirm(const MissingOutputDirectory& question) = 0;

  // The failure that ends the run; the view tells the user, in its own
  // words. It comes at most once per run, with the files already closed.
  virtual void Report(const FailureReport& failure) = 0;

  // A table was written cut (CutTable), after its entry's last refresh.
  // Its entry already says so; a view that has more to tell does it here.
  virtual void NoteCutTable(const CutTable& table) { (void)table; }

  // Lets the front end catch up (repaint, handle input). Returning false
  // stops the run: its files are closed and nothing more is written.
  virtual bool Yield() = 0;

  // Read at the start of a run (TAB or comma) and again each time a caption
  // or cell is quoted, so a change during a run affects the quoting of what
  // follows, never the separator.
  virtual SeparatorMode CurrentSeparatorMode() = 0;
};

// The path that names standard input.
inline constexpr std::string_view kStandardInputName = "-";

// Which file a name leads to: its device and inode numbers. Two names of one
// file (hard links, symbolic links, "a/../b") have the same identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file that path leads to, following symbolic links, or
// nothing when there is no such file (or it cannot be looked up).
std::optional<FileIdentity> IdentityOf(const std::string& path);

enum class RunOutcome {
  Finished,   // every table written
  Cancelled,  // the user declined to create the output directory
  Failed,     // a failure was reported through RunView::Report
  Stopped,    // the view asked to stop at a yield
};

// How the tables are read from the page (the TableSource of the run).
enum class TableReading {
  Classic,  // by searching for tag texts; one ".txt" file per table
  Grid,     // parsed as a browser parses it; one ".csv" or ".tsv" grid per table
};

// What the grid reading writes.
enum class GridFormat {
  Delimited,  // one ".csv" or ".tsv" file per table, by the separator style
  Workbook,   // one ".xlsx" workbook per page, a worksheet per table
  Json,       // one ".json" document per page, holding every table
};

// The table files that the runs of one command write, each held by the
// page whose run claimed it first (see RunOptions::outputClaims).
class OutputClaims;

// A new, empty set of claims, for the runs of one command to share.
std::shared_ptr<OutputClaims> NewOutputClaims();

// A run of table numbers, both ends included.
struct TableNumbers {
  std::int64_t first = 1;
  std::int64_t last = INT64_MAX;

  friend bool operator==(const TableNumbers&, const TableNumbers&) = default;
};

// Which tables a run writes: those that pass every test given. A table left
// out writes no file (and leaves a file of that name from before as it
// was) and gets no entry; its number is used up all the same, so a table
// that is written keeps the file name it has without a selection. Each
// table is judged on its own: an outer table is judged on its own rows,
// with the mark its reading leaves where an inner table was cut out.
//
// A table's number is judged before its file is opened. The other tests
// can only be judged at the table's end, so while one of them is given a
// table's entry comes once its table is done (not row by row), its file is
// written under a stand-in name beside it when one of that name exists
// already (and put in its place when the table is kept), and a table the
// run stops or fails in leaves no file.
struct TableSelection {
  std::vector<TableNumbers> numbers;  // empty: any number
  // A PCRE2 regular expression in UTF-8 mode (PatternProblem tells whether
  // it is one); empty: any text. A table matches when it matches within
  // any one line of the table's file, as the file holds it (separators and
  // quotes included, without the CR LF), so a pattern never spans two
  // rows; the classic reading's caption is a line of the file, and the grid
  // reading's, which is not, is matched as well, unquoted. In a page
  // document (GridFormat::Json, Workbook) a row is matched as the line a
  // ".csv" or ".tsv" file of the run's style would hold for it, so the
  // same tables are chosen in every format.
  std::string pattern;
  bool ignoreCase = false;
  // Rows and columns as the table's entry counts them.
  std::int64_t minRows = 0;
  std::int64_t minColumns = 0;

  // Whether any test is given.
  bool Any() const { return !numbers.empty() || !pattern.empty() || minRows > 0 || minColumns > 0; }
  friend bool operator==(const TableSelection&, const TableSelection&) = default;
};

// Why the pattern is no PCRE2 regular expression (the library's message and
// where it stops: "missing closing parenthesis at offset 4"), or nothing
// when it is one.
std::optional<std::string> PatternProblem(const std::string& pattern, bool ignoreCase);

// How a run reads and what it must leave alone.
struct RunOptions {
  TableReading reading = TableReading::Classic;
  // The inputs of the command the run belongs to (every page a converter
  // was given, say): an output file that is one of them ends the run with
  // the failure "Is an input of this command: FILE", before anything is
  // written to it. An output file that is the run's own input is refused
  // all the same ("Is the input file: FILE"); it need not be listed. The
  // identities come from IdentityOf (file_identity.h).
  std::set<FileIdentity> commandInputs;
  // The claims of every run of the command (shared by them all, on any
  // thread), or null. A run claims each table file, by folder and name,
  // before it opens it; a file another run of the command has claimed ends
  // the run with the failure "Is a table file of PAGE, another page of this
  // command: FILE", the file untouched. Two pages whose names meet through
  // the tables' numbers (table 101 of b.htm and table 1 of b1.htm are both
  // b101.txt) thus never overwrite, nor interleave with, each other's
  // tables; files left by an earlier command are overwritten as ever.
  std::shared_ptr<OutputClaims> outputClaims;
  // The grid reading writes a table whose filled grid holds more cells
  // (rows x columns) than this cut to the first rows that fit (CutTable):
  // spans can make a page of a few bytes a grid of billions of cells. No
  // real table comes near the default. At least 1.
  std::int64_t maxGridCells = 10'000'000;
  // The memory the grid reading may take to parse the page, in bytes; 0:
  // 24 times the page's size plus 48 MiB, and 512 bytes more for each start
  // tag of the page up to 256 MiB in all (pages of little but tags take up
  // to some 75 times their size). A page that needs more ends
  // the run with the failure "Page too complex for the memory budget (N
  // MiB)" (FailureReport::overMemoryBudget).
  std::uint64_t maxMemory = 0;
  // The tables the run writes; by default, every one.
  TableSelection selection;
  // How the grid reading writes its tables (the classic reading ignores it).
  // A page document (PageFileName) is claimed and refused as a table file
  // is; it is written under a hidden stand-in name beside it and put in
  // place when the run finishes, so a run that stops or fails leaves none
  // and one from before stays, and a run that writes no table writes none.
  // Each table's entry names it by the document and its number there
  // ("page.json #3"), beside the document's file name.
  GridFormat gridFormat = GridFormat::Delimited;
  // Whether the grid reading keeps the links of its cells: the href of
  // every a element in a cell, resolved against the page's base element or
  // its own location (the input file, or a PageReader's Name()).
  bool keepLinks = false;
  // Whether each ".csv" or ".tsv" file begins with the UTF-8 byte order mark
  // (which some spreadsheet programs need to read the file as UTF-8). The
  // mark is in no line: a pattern never sees it, and a failed write's rows
  // on disk are counted after it.
  bool byteOrderMark = false;
};

// The names of what a run writes. A run names its tables' files by these
// alone, and a front end that foresees those names (to refuse two inputs
// that would overwrite each other's tables, say) asks them too.

// The part of an input's name that its table files begin with: the name
// after the last "/" without its last extension ("page" for
// "pages.d/page.htm", "a.b" for "a.b.htm", "" for ".htm"); "stdin" for
// standard input.
std::string InputBaseName(const std::string& inputFile);

// The extension of a run's table files: ".txt" for the classic reading; for
// the grid, ".tsv" with the TAB style and ".csv" with a comma style (the
// style the run begins with).
std::string_view TableFileExtension(TableReading reading, SeparatorMode mode);

// The file name of a run's table: the base name, the table's number with at
// least two digits, the extension ("page01.txt", "page100.txt").
std::string TableFileName(std::string_view baseName, std::int64_t tableNo,
                          std::string_view extension);

// The file name of the document that holds every table of a page, in the
// grid formats that write one: the base name and ".json" or ".xlsx"
// ("page.json"); "" for GridFormat::Delimited, which writes a file per
// table.
std::string PageFileName(std::string_view baseName, GridFormat format);

// Converts the HTML file inputFile: every table goes to a text file of its
// own (or, by RunOptions::gridFormat, into the page's one document) in the
// directory outputDir (created after a confirmation when missing),
// named after the input file and the table's number, and gets an entry in
// the view's results list. The inputFile "-" is standard input, read to its
// end, with the base name "stdin".
RunOutcome ConvertDocument(const std::string& inputFile, const std::string& outputDir,
                           RunView& view, const RunOptions& options);
RunOutcome ConvertDocument(const std::string& inputFile, const std::string& outputDir,
                           RunView& view, TableReading reading = TableReading::Classic);

// A page that is no file (a download, say): the front end reads it and hands
// the run its bytes as they come.
class PageReader {
 public:
  virtual ~PageReader() = default;

  // How the run names the page: in its claims on table files, and so in the
  // failures of other pages that meet them ("https://host/page.html").
  virtual std::string Name() const = 0;
  // What the page's table files begin with (see InputBaseName).
  virtual std::string BaseName() const = 0;

  // Reads the page from its start to its end, handing take each piece of its
  // bytes, in order. A failure to read it throws an exception whose what()
  // tells what failed ("HTTP 404"); it ends the run as a failure. An
  // exception from take is let through, after the reading stops. While it
  // waits, the reader asks goOn now and then whether to go on; once goOn
  // says no, it stops and returns, and the run ends as stopped.
  virtual void Read(const std::function<void(std::string_view bytes)>& take,
                    const std::function<bool()>& goOn) = 0;

  // The charset label the page's transport named (the charset of a
  // Content-Type header), or "" for none; asked once the page is read. The
  // grid reading decodes the page in it, when it is a known label and no
  // byte order mark says otherwise; the classic reading ignores it.
  virtual std::string TransportEncoding() const = 0;
};

// Converts the page the reader reads as ConvertDocument converts a file:
// its tables go into outputDir, named after the reader's base name.
RunOutcome ConvertPage(PageReader& page, const std::string& outputDir, RunView& view,
                       const RunOptions& options);

// The user's home folder: $HOME, or the password entry's home when HOME is
// unset or empty; "" when neither names one.
std::string HomeFolder();

// The path with a leading "~" expanded as a shell expands it: "~" and
// "~/..." from HomeFolder, "~name" and "~name/..." from that user's password
// entry. Any other path, and one whose "~" names no home, stays as it is.
std::string ExpandHome(const std::string& path);

// The text as a front end prints it on a terminal: every control
// character escaped, so that a page or a file name can neither move the
// cursor, retitle the window nor forge a line: \n, \r and \t by those names,
// the other C0 codes and DEL as \xHH (ESC is \x1b), the C1 codes (U+0080
// to U+009F, and lone bytes 0x80 to 0x9F, which some terminals obey too) as
// \u00HH and \xHH. Everything else, invalid UTF-8 included, is copied.
std::string ShownText(std::string_view text);

}  // namespace nimbrell
