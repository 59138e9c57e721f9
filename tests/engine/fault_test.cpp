// A run that meets a fault of the file system ends with its failure message
// and loses nothing already written: the files of finished tables are
// complete, the failing table's file holds exactly the lines written before
// the failure, and files of an earlier run that this run did not reach stay.
//
// Every run here goes on in a child process, so that it can have a file size
// limit (a disk that fills up), run without root's privileges (so that
// permissions count), and be killed instead of waited for if it blocks.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "nimbrell/convert.h"
#include "recording_view.h"
#include "output/file_identity.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::RecordingView;
using test_support::TempDir;
using test_support::WriteFile;

// ---------------------------------------------------------------------------
// The document: a small table with a caption, a long table (about 1.3 MB of
// output, more than any write buffer) and a one-cell table.

constexpr int kLongRows = 20000;

std::string Filler(int row) {
  return "row " + std::to_string(row) + " of the long table, with some text to make it longer";
}

std::string LongRowText(int row) {
  return "<td>" + std::to_string(row) + "</td><td>" + Filler(row) + "</td>";
}

std::string Document() {
  std::string doc =
      "<table><caption>First</caption><tr><td>a</td><td>b</td></tr>"
      "<tr><td>c</td><td>d</td></tr></table>\n<table>\n";
  for (int row = 1; row <= kLongRows; ++row) doc += "<tr>" + LongRowText(row) + "</tr>\n";
  doc += "</table>\n<table><tr><td>last</td></tr></table>\n";
  return doc;
}

const std::string kFirstFile = "First\r\na\tb\r\nc\td\r\n";
const std::string kFirstEntry = "     2     2 - page01.txt = First";
const std::string kLastFile = "last\r\n";

std::string LongFile() {
  std::string file;
  for (int row = 1; row <= kLongRows; ++row) {
    file += std::to_string(row) + "\t" + Filler(row) + "\r\n";
  }
  return file;
}

std::string LongEntry(int rows) {
  std::string count = std::to_string(rows);
  return std::string(6 - count.size(), ' ') + count + "     2 - page02.txt = 1";
}

// A file of an earlier run with a number this run never reaches.
const std::string kEarlierName = "page05.txt";
const std::string kEarlierFile = "from an earlier run\r\n";

FailureReport Failure(const std::string& description, int table, const std::string& row = "",
                      const std::string& cell = "") {
  return {description, table, row, cell};
}

// The input directory holds page.html, the output directory the file of an
// earlier run.
struct Dirs {
  TempDir root;
  fs::path in = root.path() / "in";
  fs::path out = root.path() / "out";
  fs::path page = in / "page.html";

  Dirs() {
    fs::create_directory(in);
    fs::create_directory(out);
    // Open to every user, for the cases that run without privileges.
    for (const fs::path& dir : {root.path(), in, out}) {
      fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    }
    WriteFile(page, Document());
    WriteFile(out / kEarlierName, kEarlierFile);
  }
  ~Dirs() {
    // Whatever a case took away, so that the directory can be removed.
    for (const fs::path& dir : {in, out}) {
      std::error_code ignored;
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }

  // "IN/" and "OUT/" in a text stand for the two directories.
  std::string Expand(std::string text) const {
    for (const auto& [name, dir] : {std::pair{"IN/", in}, std::pair{"OUT/", out}}) {
      for (std::size_t at; (at = text.find(name)) != std::string::npos;) {
        text.replace(at, std::strlen(name), dir.string() + "/");
      }
    }
    return text;
  }

  // The bytes of each file; what is no regular file is named for what it
  // is, and never opened.
  std::map<std::string, std::string> OutputFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(out)) {
      std::string& file = files[entry.path().filename()];
      switch (entry.symlink_status().type()) {
        case fs::file_type::regular: file = ReadFile(entry.path()); break;
        case fs::file_type::directory: file = "(a directory)"; break;
        case fs::file_type::symlink:
          file = "(a link to " + fs::read_symlink(entry).string() + ")";
          break;
        case fs::file_type::fifo: file = "(a FIFO)"; break;
        default: file = "(something else)"; break;
      }
    }
    return files;
  }
};

// A view that lets a case act at the moments between the run's steps:
// SetBusy(true) comes right after the output directory test, ClearResults
// right after the input file's name was checked and before it is opened.
class FaultView : public RecordingView {
 public:
  std::function<void()> atSetBusy;
  std::function<void()> atClearResults;

  void SetBusy(bool on) override {
    if (on && atSetBusy) atSetBusy();
    RecordingView::SetBusy(on);
  }
  void ClearResults() override {
    if (atClearResults) atClearResults();
    RecordingView::ClearResults();
  }
};

// ---------------------------------------------------------------------------
// Running a conversion in a child process.

struct ChildSetup {
  bool withoutPrivileges = false;       // so that file permissions count for root too
  std::optional<rlim_t> fileSizeLimit;  // bytes any one file may reach
  // Descriptors the run may open beyond those open when it begins (soft
  // and hard limit, so that it cannot raise them).
  std::optional<int> spareDescriptors;
};

struct ChildResult {
  std::string skipped;  // why the case could not be set up, or empty
  RunOutcome outcome = RunOutcome::Finished;
  std::vector<FailureReport> reports;
  std::vector<std::string> entries;
  std::vector<bool> busy;
  int leftOpen = 0;         // descriptors open after the run that were not before it
  std::string errorOutput;  // what the run wrote to standard error
};

// The descriptors the process has open; a great many when not even the
// list of them can be opened.
int OpenDescriptors() {
  std::error_code error;
  fs::directory_iterator entries("/proc/self/fd", error);
  if (error) return 1 << 20;
  int count = 0;
  for (auto entry = entries; entry != fs::directory_iterator(); entry.increment(error)) ++count;
  return count - 1;  // the iterator's own
}

void Put(std::string& out, const std::string& text) {
  const std::uint64_t size = text.size();
  out.append(reinterpret_cast<const char*>(&size), sizeof size);
  out += text;
}

std::string Take(const std::string& in, std::size_t& pos) {
  std::uint64_t size = 0;
  if (in.size() - pos < sizeof size) throw std::runtime_error("short answer from the child");
  std::memcpy(&size, in.data() + pos, sizeof size);
  pos += sizeof size;
  if (in.size() - pos < size) throw std::runtime_error("short answer from the child");
  std::string text = in.substr(pos, size);
  pos += size;
  return text;
}

void PutList(std::string& out, const std::vector<std::string>& list) {
  Put(out, std::to_string(list.size()));
  for (const std::string& text : list) Put(out, text);
}

std::vector<std::string> TakeList(const std::string& in, std::size_t& pos) {
  std::vector<std::string> list(std::stoul(Take(in, pos)));
  for (std::string& text : list) text = Take(in, pos);
  return list;
}

void PutFailures(std::string& out, const std::vector<FailureReport>& failures) {
  Put(out, std::to_string(failures.size()));
  for (const FailureReport& failure : failures) {
    Put(out, failure.description);
    Put(out, std::to_string(failure.tableNo));
    Put(out, failure.rowText);
    Put(out, failure.cellText);
  }
}

std::vector<FailureReport> TakeFailures(const std::string& in, std::size_t& pos) {
  std::vector<FailureReport> failures(std::stoul(Take(in, pos)));
  for (FailureReport& failure : failures) {
    failure.description = Take(in, pos);
    failure.tableNo = std::stoll(Take(in, pos));
    failure.rowText = Take(in, pos);
    failure.cellText = Take(in, pos);
  }
  return failures;
}

// Why the child cannot take the setup, or empty when it has taken it.
std::string TakeSetup(const ChildSetup& setup) {
  if (setup.withoutPrivileges && ::geteuid() == 0) {
    const uid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
      return std::string("running as root, and root's privileges cannot be dropped: ") +
             std::strerror(errno);
    }
  }
  if (setup.spareDescriptors) {
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    const auto most = static_cast<rlim_t>(lowestFree + *setup.spareDescriptors);
    const rlimit limit{most, most};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
      return std::string("the open-file limit cannot be set: ") + std::strerror(errno);
    }
  }
  if (setup.fileSizeLimit) {
    // A write past the limit then fails with EFBIG, as on a full disk,
    // instead of killing the process.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return std::string("the file size limit cannot be set: ") + std::strerror(errno);
    }
  }
  return {};
}

// A conversion of a few megabytes takes far less; one that takes this long
// is blocked.
constexpr unsigned kBlockedSeconds = 60;

ChildResult ConvertInChild(const std::string& input, const std::string& outputDir, FaultView& view,
                           const ChildSetup& setup = {}, const RunOptions& options = {}) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(kBlockedSeconds);
    std::string answer;
    // Standard error goes to a file of its own, to be read back.
    std::FILE* errors = std::tmpfile();
    if (errors == nullptr || ::dup2(::fileno(errors), 2) < 0) ::_exit(4);
    const std::string skipped = TakeSetup(setup);
    Put(answer, skipped);
    if (skipped.empty()) {
      const int openBefore = OpenDescriptors();
      const RunOutcome outcome = ConvertDocument(input, outputDir, view, options);
      const int leftOpen = OpenDescriptors() - openBefore;
      Put(answer, std::to_string(static_cast<int>(outcome)));
      PutFailures(answer, view.reports);
      PutList(answer, view.entries);
      std::string busy;
      for (bool on : view.busy) busy.push_back(on ? '1' : '0');
      Put(answer, busy);
      Put(answer, std::to_string(leftOpen));
      std::string errorOutput(4096, '\0');
      const ssize_t got = ::pread(2, errorOutput.data(), errorOutput.size(), 0);
      errorOutput.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
      Put(answer, errorOutput);
    }
    for (std::size_t done = 0; done < answer.size();) {
      const ssize_t n = ::write(fds[1], answer.data() + done, answer.size() - done);
      if (n <= 0) ::_exit(3);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);  // no exit handlers: they belong to the parent
  }

  ::close(fds[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    throw std::runtime_error("the run blocked: it had not ended after " +
                             std::to_string(kBlockedSeconds) + " seconds");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the child running the conversion died, status " +
                             std::to_string(status));
  }

  ChildResult result;
  std::size_t pos = 0;
  result.skipped = Take(answer, pos);
  if (!result.skipped.empty()) return result;
  result.outcome = static_cast<RunOutcome>(std::stoi(Take(answer, pos)));
  result.reports = TakeFailures(answer, pos);
  result.entries = TakeList(answer, pos);
  for (char on : Take(answer, pos)) result.busy.push_back(on == '1');
  result.leftOpen = std::stoi(Take(answer, pos));
  result.errorOutput = Take(answer, pos);
  return result;
}

using Files = std::map<std::string, std::string>;

// Compares the output directory with what it should hold, telling for a
// file that differs its sizes and where it first differs, not its bytes.
void ExpectFiles(const Files& actual, const Files& expected) {
  std::vector<std::string> actualNames, expectedNames;
  for (const auto& file : actual) actualNames.push_back(file.first);
  for (const auto& file : expected) expectedNames.push_back(file.first);
  EXPECT_EQ(actualNames, expectedNames);
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end() || found->second == bytes) continue;
    const std::string& got = found->second;
    const std::size_t at =
        std::mismatch(got.begin(), got.begin() + std::min(got.size(), bytes.size()), bytes.begin())
            .first -
        got.begin();
    ADD_FAILURE() << name << " holds " << got.size() << " bytes instead of " << bytes.size()
                  << ", differing from byte " << at << " on: \"" << got.substr(at, 40)
                  << "\" instead of \"" << bytes.substr(at, 40) << "\"";
  }
}

// ---------------------------------------------------------------------------
// Faults met before the first table: the message has table number 0, and the
// output directory is as it was.

TEST(RunFaults, InputFaultsEndTheRunBeforeAnyFileIsWritten) {
  enum class Setup { None, Unreadable, Directory, Fifo };
  struct Case {
    const char* name;
    Setup setup;
    const char* input;  // empty: the page in the input directory
    bool withoutPrivileges;
    const char* description;
    // A case that removes or replaces the input after the output directory
    // test (at SetBusy) or after the name check (at ClearResults).
    enum { Never, AtSetBusy, AtClearResults } when;
    Setup replacement;  // what takes the input's place then, if anything
    bool listCleared;   // whether the run got as far as emptying the list
  };
  const Case cases[] = {
      {"input missing", Setup::None, "IN/gone.html", false, "File not found: IN/gone.html",
       Case::Never, Setup::None, false},
      {"input unreadable", Setup::Unreadable, "", true, "Permission denied: IN/page.html",
       Case::Never, Setup::None, true},
      {"reading the input fails", Setup::None, "/proc/self/mem", false,
       "Input/output error: /proc/self/mem", Case::Never, Setup::None, true},
      {"input is a directory", Setup::Directory, "", false, "Not a regular file: IN/page.html",
       Case::Never, Setup::None, false},
      {"input is a FIFO", Setup::Fifo, "", false, "Not a regular file: IN/page.html", Case::Never,
       Setup::None, false},
      {"input is an endless device", Setup::None, "/dev/zero", false,
       "Not a regular file: /dev/zero", Case::Never, Setup::None, false},
      {"input vanishes after the output directory test", Setup::None, "", false,
       "File not found: IN/page.html", Case::AtSetBusy, Setup::None, false},
      {"input vanishes after its name was checked", Setup::None, "", false,
       "File not found: IN/page.html", Case::AtClearResults, Setup::None, true},
      {"input becomes a directory after its name was checked", Setup::None, "", false,
       "Not a regular file: IN/page.html", Case::AtClearResults, Setup::Directory, true},
      // Opening a FIFO for reading would wait for a writer for ever.
      {"input becomes a FIFO after its name was checked", Setup::None, "", false,
       "Not a regular file: IN/page.html", Case::AtClearResults, Setup::Fifo, true},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dirs dirs;
    switch (c.setup) {
      case Setup::None: break;
      case Setup::Unreadable: fs::permissions(dirs.page, fs::perms::none); break;
      case Setup::Directory:
        fs::remove(dirs.page);
        fs::create_directory(dirs.page);
        break;
      case Setup::Fifo:
        fs::remove(dirs.page);
        ASSERT_EQ(::mkfifo(dirs.page.c_str(), 0644), 0);
        break;
    }
    FaultView view;
    view.entries = {"entry of an earlier run"};
    view.fileNames = {"earlier01.txt"};
    std::function<void()> fault = [&dirs, &c] {
      fs::remove(dirs.page);
      if (c.replacement == Setup::Directory) fs::create_directory(dirs.page);
      if (c.replacement == Setup::Fifo) ::mkfifo(dirs.page.c_str(), 0644);
    };
    if (c.when == Case::AtSetBusy) view.atSetBusy = fault;
    if (c.when == Case::AtClearResults) view.atClearResults = fault;

    const std::string input = *c.input ? dirs.Expand(c.input) : dirs.page.string();
    ChildSetup setup;
    setup.withoutPrivileges = c.withoutPrivileges;
    const ChildResult result = ConvertInChild(input, dirs.out.string(), view, setup);
    if (!result.skipped.empty()) {
      skipped += std::string(c.name) + ": " + result.skipped + "\n";
      continue;
    }

    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_EQ(result.reports, std::vector<FailureReport>{Failure(dirs.Expand(c.description), 0)});
    EXPECT_EQ(result.entries.empty(), c.listCleared);
    EXPECT_EQ(result.busy, (std::vector<bool>{true, false}));
    ExpectFiles(dirs.OutputFiles(), {{kEarlierName, kEarlierFile}});
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// ---------------------------------------------------------------------------
// An output file that cannot be created, or must not be written, ends the run
// at its table, before the table has an entry; the tables before it are
// complete, and the file, or what stands at its name, is left as it was.

// What a case puts at an output file's name before the run.
enum class InTheWay {
  Nothing,
  Directory,
  LinkToVictim,         // a symbolic link to a file outside the output directory
  DanglingLink,         // a symbolic link to a name outside that nothing has
  Fifo,                 // a FIFO nobody reads
  FifoWithReader,       // a FIFO that the test reads, so that it opens at once
  InputLinkedHere,      // the input, a symbolic link to this file, holds the page
  InputHardLinkedHere,  // this file is a second name of the input
  CommandInput,         // a file that the command lists among its inputs
};

const std::string kVictimFile = "a file of the user's, outside the output directory\n";

// The rows and cells taken last when the run fails at a table's file.
struct FailedAt {
  int table;
  std::string row, cell;
  std::vector<std::string> entries;
  Files filesBefore;  // the files of the tables before it
};

FailedAt AtTable(int table) {
  switch (table) {
    case 1: return {1, "", "", {}, {}};
    case 2: return {2, "<td>c</td><td>d</td>", "d", {kFirstEntry}, {{"page01.txt", kFirstFile}}};
    default:
      return {3,
              LongRowText(kLongRows),
              Filler(kLongRows),
              {kFirstEntry, LongEntry(kLongRows)},
              {{"page01.txt", kFirstFile}, {"page02.txt", LongFile()}}};
  }
}

TEST(RunFaults, AnOutputFileThatCannotOrMustNotBeWrittenEndsTheRunAtItsTable) {
  struct Case {
    const char* name;
    bool unwritableDirectory;
    InTheWay inTheWay;
    int table;  // whose file the case is about
    bool withoutPrivileges;
    const char* description;
    const char* leftThere;  // what the output directory shows at the file's name, if anything
  };
  const Case cases[] = {
      {"output directory not writable", true, InTheWay::Nothing, 1, true,
       "Permission denied: OUT/page01.txt", nullptr},
      {"a directory where the second file goes", false, InTheWay::Directory, 2, false,
       "Is a directory: OUT/page02.txt", "(a directory)"},
      {"a link to a file of the user's", false, InTheWay::LinkToVictim, 2, false,
       "Is a symbolic link: OUT/page02.txt", "(a link to ROOT/victim.txt)"},
      {"a link to a name outside", false, InTheWay::DanglingLink, 1, false,
       "Is a symbolic link: OUT/page01.txt", "(a link to ROOT/elsewhere.txt)"},
      {"a link in a directory that is not writable", true, InTheWay::LinkToVictim, 1, true,
       "Is a symbolic link: OUT/page01.txt", "(a link to ROOT/victim.txt)"},
      {"a FIFO that nobody reads", false, InTheWay::Fifo, 2, false,
       "Not a regular file: OUT/page02.txt", "(a FIFO)"},
      {"a FIFO that is read", false, InTheWay::FifoWithReader, 3, false,
       "Not a regular file: OUT/page03.txt", "(a FIFO)"},
      {"the input is a link to its own first file", false, InTheWay::InputLinkedHere, 1, false,
       "Is the input file: OUT/page01.txt", "PAGE"},
      {"the input has a second name where its second file goes", false,
       InTheWay::InputHardLinkedHere, 2, false, "Is the input file: OUT/page02.txt", "PAGE"},
      {"another input of the command", false, InTheWay::CommandInput, 3, false,
       "Is an input of this command: OUT/page03.txt", "another input\n"},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dirs dirs;
    const fs::path victim = dirs.root.path() / "victim.txt";
    WriteFile(victim, kVictimFile);
    const std::string name = "page0" + std::to_string(c.table) + ".txt";
    const fs::path at = dirs.out / name;
    RunOptions options;
    int reader = -1;
    switch (c.inTheWay) {
      case InTheWay::Nothing: break;
      case InTheWay::Directory: fs::create_directory(at); break;
      case InTheWay::LinkToVictim: fs::create_symlink(victim, at); break;
      case InTheWay::DanglingLink:
        fs::create_symlink(dirs.root.path() / "elsewhere.txt", at);
        break;
      case InTheWay::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); break;
      case InTheWay::FifoWithReader:
        ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
        reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        break;
      case InTheWay::InputLinkedHere:
        fs::rename(dirs.page, at);
        fs::create_symlink(at, dirs.page);
        break;
      case InTheWay::InputHardLinkedHere: fs::create_hard_link(dirs.page, at); break;
      case InTheWay::CommandInput:
        WriteFile(at, "another input\n");
        options.commandInputs.insert(*IdentityOf(at.string()));
        // Inputs of the command that this run does not reach change nothing.
        options.commandInputs.insert(*IdentityOf(victim.string()));
        break;
    }
    if (c.unwritableDirectory) {
      fs::permissions(dirs.out,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
    FaultView view;
    ChildSetup setup;
    setup.withoutPrivileges = c.withoutPrivileges;
    const ChildResult result =
        ConvertInChild(dirs.page.string(), dirs.out.string(), view, setup, options);
    if (reader >= 0) ::close(reader);
    if (!result.skipped.empty()) {
      skipped += std::string(c.name) + ": " + result.skipped + "\n";
      continue;
    }

    const FailedAt failed = AtTable(c.table);
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_EQ(result.reports,
              std::vector<FailureReport>{
                  Failure(dirs.Expand(c.description), failed.table, failed.row, failed.cell)});
    EXPECT_EQ(result.entries, failed.entries);
    EXPECT_EQ(result.busy, (std::vector<bool>{true, false}));
    Files files = failed.filesBefore;
    files[kEarlierName] = kEarlierFile;
    if (c.leftThere) {
      std::string left = c.leftThere;
      if (left == "PAGE") left = Document();
      const std::string root = dirs.root.path().string();
      if (left.starts_with("(a link to ROOT")) left.replace(11, 4, root);
      files[name] = left;
    }
    ExpectFiles(dirs.OutputFiles(), files);
    EXPECT_TRUE(ReadFile(victim) == kVictimFile) << "the file outside was written to";
    EXPECT_FALSE(fs::exists(dirs.root.path() / "elsewhere.txt")) << "a file was made outside";
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// ---------------------------------------------------------------------------
// A full disk: every file may grow to a limit and no further.

// The whole lines at the start of the text that fit in limit bytes.
std::string WholeLinesWithin(const std::string& text, std::size_t limit) {
  const std::size_t end = text.rfind("\r\n", limit < 2 ? 0 : limit - 2);
  return end == std::string::npos || limit < 2 ? std::string() : text.substr(0, end + 2);
}

TEST(RunFaults, AFullDiskKeepsTheLinesWrittenBeforeTheFailure) {
  // The limit lies in the middle of a line, about half-way through the long
  // table, which fails while its rows are being written, after some of its
  // lines have reached the disk.
  const std::string longFile = LongFile();
  const std::size_t limit = 700037;
  ASSERT_LT(limit, longFile.size());
  ASSERT_NE(longFile.substr(limit - 2, 2), "\r\n");

  Dirs dirs;
  FaultView view;
  ChildSetup setup;
  setup.fileSizeLimit = limit;
  const ChildResult result = ConvertInChild(dirs.page.string(), dirs.out.string(), view, setup);
  ASSERT_EQ(result.skipped, "");

  EXPECT_EQ(result.outcome, RunOutcome::Failed);
  ASSERT_EQ(result.reports.size(), 1u);
  // The row being written when the disk filled up.
  const FailureReport& report = result.reports[0];
  ASSERT_TRUE(report.rowText.starts_with("<td>")) << report.rowText;
  const int failedRow = std::atoi(report.rowText.c_str() + 4);
  ASSERT_GE(failedRow, 1) << report.rowText;
  EXPECT_EQ(report, Failure(dirs.Expand("File too large: OUT/page02.txt"), 2,
                            LongRowText(failedRow), Filler(failedRow)));

  const std::string kept = WholeLinesWithin(longFile, limit);
  ExpectFiles(dirs.OutputFiles(),
              {{"page01.txt", kFirstFile}, {"page02.txt", kept}, {kEarlierName, kEarlierFile}});
  // The failed row is not among the lines kept, and the entry counts the
  // rows in the file: rows still waiting in the buffer when the disk filled
  // up never reached it.
  const int keptRows = static_cast<int>(std::count(kept.begin(), kept.end(), '\n'));
  EXPECT_GT(failedRow, keptRows);
  ASSERT_EQ(result.entries.size(), 2u);
  EXPECT_EQ(result.entries[0], kFirstEntry);
  EXPECT_EQ(result.entries[1], LongEntry(keptRows));
  EXPECT_EQ(result.busy, (std::vector<bool>{true, false}));
}

TEST(RunFaults, AFullDiskAtATablesLastWriteFailsThatTable) {
  // The first table's three lines go out together when its file is closed;
  // only the caption line fits.
  Dirs dirs;
  FaultView view;
  ChildSetup setup;
  setup.fileSizeLimit = 10;
  const ChildResult result = ConvertInChild(dirs.page.string(), dirs.out.string(), view, setup);
  ASSERT_EQ(result.skipped, "");

  EXPECT_EQ(result.outcome, RunOutcome::Failed);
  EXPECT_EQ(result.reports,
            std::vector<FailureReport>{Failure(dirs.Expand("File too large: OUT/page01.txt"), 1,
                                               "<td>c</td><td>d</td>", "d")});
  ExpectFiles(dirs.OutputFiles(), {{"page01.txt", "First\r\n"}, {kEarlierName, kEarlierFile}});
  ASSERT_EQ(result.entries.size(), 1u);
  // Only the caption line reached the file: the entry shows no row.
  EXPECT_EQ(result.entries[0], "     0     0 - page01.txt");
  EXPECT_EQ(result.busy, (std::vector<bool>{true, false}));
}

// ---------------------------------------------------------------------------
// A workbook that fails is told in the system's words, at the table it was
// writing, and leaves neither a file nor a descriptor behind: nothing of
// the library's reaches standard error.

TEST(RunFaults, AWorkbookThatFailsGivesBackEveryFileAndDescriptor) {
  struct Case {
    const char* name;
    ChildSetup setup;
    bool unwritableDirectory;
    const char* description;
    int table;
  };
  const Case cases[] = {
      {"output directory not writable",
       {.withoutPrivileges = true, .fileSizeLimit = {}, .spareDescriptors = {}}, true,
       "Permission denied: OUT/page.xlsx", 1},
      // Room for the input and the workbook's file, and for its rows, but
      // not for the file the library makes for each worksheet.
      {"the open-file limit reached",
       {.withoutPrivileges = false, .fileSizeLimit = {}, .spareDescriptors = 1}, false,
       "Too many open files: OUT/page.xlsx", 1},
      // The long table's rows pass the limit while they are written.
      {"a file size limit",
       {.withoutPrivileges = false, .fileSizeLimit = 400000, .spareDescriptors = {}}, false,
       "File too large: OUT/page.xlsx", 2},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers test whether memory is readable through a pipe of
    // their own, which a run without a descriptor to spare cannot open.
    if (c.setup.spareDescriptors) {
      skipped += std::string(c.name) + ": the sanitizers need descriptors of their own\n";
      continue;
    }
#endif
    Dirs dirs;
    if (c.unwritableDirectory) {
      fs::permissions(dirs.out,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    }
    RunOptions options;
    options.reading = TableReading::Grid;
    options.gridFormat = GridFormat::Workbook;
    FaultView view;
    const ChildResult result =
        ConvertInChild(dirs.page.string(), dirs.out.string(), view, c.setup, options);
    if (!result.skipped.empty()) {
      skipped += std::string(c.name) + ": " + result.skipped + "\n";
      continue;
    }
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    ASSERT_EQ(result.reports.size(), 1u);
    EXPECT_EQ(result.reports[0].description, dirs.Expand(c.description));
    EXPECT_EQ(result.reports[0].tableNo, c.table);
    EXPECT_EQ(result.leftOpen, 0);
    EXPECT_EQ(result.errorOutput, "");
    ExpectFiles(dirs.OutputFiles(), {{kEarlierName, kEarlierFile}});
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// Without faults the same document converts completely, so that the cases
// above show the faults and nothing else.
TEST(RunFaults, TheDocumentConvertsCompletelyWithoutFaults) {
  Dirs dirs;
  FaultView view;
  const ChildResult result = ConvertInChild(dirs.page.string(), dirs.out.string(), view);
  EXPECT_EQ(result.outcome, RunOutcome::Finished);
  EXPECT_TRUE(result.reports.empty());
  EXPECT_EQ(result.entries, (std::vector<std::string>{kFirstEntry, LongEntry(kLongRows),
                                                      "     1     1 - page03.txt = last"}));
  ExpectFiles(dirs.OutputFiles(), {{"page01.txt", kFirstFile},
                                   {"page02.txt", LongFile()},
                                   {"page03.txt", kLastFile},
                                   {kEarlierName, kEarlierFile}});
}

}  // namespace
}  // namespace nimbrell
