#include "nimbrell/convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "recording_view.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::RecordingView;
using test_support::TempDir;
using test_support::WriteFile;

const std::string kFixtures = NIMBRELL_FIXTURES;

std::vector<std::string> Files(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ConversionRun, WritesEveryTableWithItsEntry) {
  TempDir out;
  RecordingView view;
  ASSERT_EQ(ConvertDocument(kFixtures + "/nested.html", out.str(), view, RunOptions()),
            RunOutcome::Finished);
  EXPECT_EQ(view.entries, (std::vector<std::string>{"     1     1 - nested01.txt = B",
                                                    "     1     2 - nested02.txt = A",
                                                    "     1     1 - nested03.txt = C"}));
  EXPECT_EQ(view.fileNames,
            (std::vector<std::string>{"nested01.txt", "nested02.txt", "nested03.txt"}));
  EXPECT_EQ(ReadFile(out.path() / "nested01.txt"), "B\r\n");
  EXPECT_EQ(ReadFile(out.path() / "nested02.txt"), "A\t\r\n");
  EXPECT_EQ(ReadFile(out.path() / "nested03.txt"), "C\r\n");
  EXPECT_EQ(view.lineCounts, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(view.busy, (std::vector<bool>{true, false}));
  EXPECT_TRUE(view.reports.empty());
  EXPECT_TRUE(view.confirms.empty());
}

TEST(ConversionRun, RefreshesTheEntryAfterEveryRow) {
  TempDir out;
  RecordingView view;
  std::vector<std::string> seen;
  view.onModeRead = [&](RecordingView& v) {
    if (!v.entries.empty()) seen.push_back(v.entries.back());
  };
  ASSERT_EQ(ConvertDocument(kFixtures + "/fruit.html", out.str(), view, RunOptions()),
            RunOutcome::Finished);
  EXPECT_EQ(view.entries, (std::vector<std::string>{"     3     3 - fruit01.txt = Fruit prices"}));
  EXPECT_EQ(view.refreshes, 3);
  // The mode is read before each row's cells; the entry grows row by row.
  EXPECT_EQ(seen.front(), "     0     0 - fruit01.txt");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "     1     3 - fruit01.txt = Fruit prices"),
            seen.end());
  EXPECT_EQ(ReadFile(out.path() / "fruit01.txt"),
            "Fruit prices\r\nName\tPrice\tStock\r\nApple\tn/a\t\r\n\t0.50\t12\r\n");
}

TEST(ConversionRun, NamesFilesAfterTheInputAndNumbersThemWithTwoDigitsOrMore) {
  struct Case {
    const char* inputName;
    const char* firstFile;
  };
  const Case cases[] = {
      {"page.htm", "page01.txt"},
      {"report.2014.htm", "report.201401.txt"},
      {".htm", "01.txt"},
      {"noextension", "noextension01.txt"},
      {"caf\xC3\xA9.html",
       "caf\xC3\xA9"
       "01.txt"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.path() / c.inputName, "<table><tr><td>x</td></tr></table>");
    RecordingView view;
    ASSERT_EQ(ConvertDocument((dir.path() / c.inputName).string(), dir.str(), view, RunOptions()),
              RunOutcome::Finished)
        << c.inputName;
    EXPECT_EQ(view.fileNames, std::vector<std::string>{c.firstFile});
    EXPECT_TRUE(fs::exists(dir.path() / c.firstFile));
  }

  TempDir dir;
  std::string many;
  for (int i = 0; i < 1001; ++i)
    many += "<table><tr><td>" + std::to_string(i + 1) + "</td></tr></table>\n";
  WriteFile(dir.path() / "many.html", many);
  RecordingView view;
  ASSERT_EQ(ConvertDocument((dir.path() / "many.html").string(), dir.str(), view, RunOptions()),
            RunOutcome::Finished);
  ASSERT_EQ(view.entries.size(), 1001u);
  EXPECT_EQ(view.fileNames[8], "many09.txt");
  EXPECT_EQ(view.fileNames[9], "many10.txt");
  EXPECT_EQ(view.fileNames[99], "many100.txt");
  EXPECT_EQ(view.entries[999], "     1     1 - many1000.txt = 1000");
  EXPECT_EQ(ReadFile(dir.path() / "many1001.txt"), "1001\r\n");
}

// With no ">" after its opening tag a table has no text, however much
// precedes it: it still gets its number, its (empty) file and its entry,
// and is cut out of the table around it.
TEST(ConversionRun, ATableWithNoGreaterThanAfterItsOpeningTagIsEmpty) {
  TempDir dir;
  WriteFile(dir.path() / "page.html",
            "<table><tr><td>a</td></tr></table> x <table <tr <td b </table y\n"
            "<table <tr <td c <table d </table e </table");
  RecordingView view;
  ASSERT_EQ(ConvertDocument((dir.path() / "page.html").string(), dir.str(), view, RunOptions()),
            RunOutcome::Finished);
  EXPECT_EQ(view.entries,
            (std::vector<std::string>{"     1     1 - page01.txt = a", "     0     0 - page02.txt",
                                      "     0     0 - page03.txt", "     0     0 - page04.txt"}));
  EXPECT_EQ(ReadFile(dir.path() / "page01.txt"), "a\r\n");
  for (const char* name : {"page02.txt", "page03.txt", "page04.txt"}) {
    EXPECT_EQ(ReadFile(dir.path() / name), "") << name;
  }
}

TEST(ConversionRun, OutputDirectoryWithOrWithoutSlashIsTheSame) {
  TempDir out;
  for (const std::string& dir : {out.str(), out.str() + "/"}) {
    RecordingView view;
    ASSERT_EQ(ConvertDocument(kFixtures + "/fruit.html", dir, view, RunOptions()),
              RunOutcome::Finished);
    EXPECT_TRUE(fs::exists(out.path() / "fruit01.txt"));
  }
}

// A missing output directory is created, with every missing folder above
// it, only once the view agrees.
TEST(ConversionRun, AsksBeforeCreatingAMissingOutputDirectory) {
  for (const char* levels : {"out", "deep/a/b"}) {
    SCOPED_TRACE(levels);
    TempDir dir;
    const std::string missing = (dir.path() / levels).string();

    RecordingView cancelled;
    cancelled.entries = {"earlier entry"};
    cancelled.answer = RunView::Answer::Cancel;
    EXPECT_EQ(ConvertDocument(kFixtures + "/fruit.html", missing, cancelled, RunOptions()),
              RunOutcome::Cancelled);
    EXPECT_EQ(cancelled.confirms, std::vector<MissingOutputDirectory>{{missing + "/"}});
    EXPECT_EQ(Files(dir.path()), std::vector<std::string>{});
    EXPECT_TRUE(cancelled.busy.empty());
    EXPECT_EQ(cancelled.entries, std::vector<std::string>{"earlier entry"});

    RecordingView accepted;
    EXPECT_EQ(ConvertDocument(kFixtures + "/fruit.html", missing, accepted, RunOptions()),
              RunOutcome::Finished);
    EXPECT_EQ(accepted.confirms, std::vector<MissingOutputDirectory>{{missing + "/"}});
    EXPECT_TRUE(fs::exists(fs::path(missing) / "fruit01.txt"));
  }
}

// A failure: what failed, the table being written, the last row and cell
// taken.
FailureReport Failure(const std::string& description, int table, const std::string& row = "",
                      const std::string& cell = "") {
  return {description, table, row, cell};
}

TEST(ConversionRun, ReportsFailuresBeforeTheTablesWithTableZero) {
  TempDir dir;
  WriteFile(dir.path() / "page.html", "<table><tr><td>x</td></tr></table>");
  fs::create_directory(dir.path() / "folder.html");
  const std::string page = (dir.path() / "page.html").string();
  struct Case {
    const char* name;
    std::string input;
    std::string outputDir;
    std::string description;
    bool listCleared;
  };
  const Case cases[] = {
      {"no output directory", page, "", "No output directory was given", false},
      {"a file in the way of the output directory", page, page + "/a/b",
       "Not a directory: " + page + "/a/b/", false},
      {"missing input", dir.str() + "/gone.html", dir.str(),
       "File not found: " + dir.str() + "/gone.html", false},
      {"input is a directory", dir.str() + "/folder.html", dir.str(),
       "Not a regular file: " + dir.str() + "/folder.html", false},
  };
  for (const Case& c : cases) {
    RecordingView view;
    view.entries = {"earlier entry"};
    view.fileNames = {"earlier.txt"};
    EXPECT_EQ(ConvertDocument(c.input, c.outputDir, view, RunOptions()), RunOutcome::Failed)
        << c.name;
    EXPECT_EQ(view.reports, std::vector<FailureReport>{Failure(c.description, 0)}) << c.name;
    EXPECT_EQ(view.entries.empty(), c.listCleared) << c.name;
    ASSERT_FALSE(view.busy.empty()) << c.name;
    EXPECT_FALSE(view.busy.back()) << c.name;
  }
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"folder.html", "page.html"}));
}

TEST(ConversionRun, AFailedTableKeepsWhatWasWrittenBefore) {
  TempDir dir;
  WriteFile(dir.path() / "page.html",
            "<table><tr><td>one</td></tr></table><table><tr><td>two</td></tr></table>"
            "<table><tr><td>three</td></tr></table>");
  // A directory where the second table's file should go.
  fs::create_directory(dir.path() / "page02.txt");
  RecordingView view;
  EXPECT_EQ(ConvertDocument((dir.path() / "page.html").string(), dir.str(), view, RunOptions()),
            RunOutcome::Failed);
  EXPECT_EQ(view.reports,
            std::vector<FailureReport>{
                Failure("Is a directory: " + dir.str() + "/page02.txt", 2, "<td>one</td>", "one")});
  EXPECT_EQ(view.entries, std::vector<std::string>{"     1     1 - page01.txt = one"});
  EXPECT_EQ(ReadFile(dir.path() / "page01.txt"), "one\r\n");
  EXPECT_FALSE(fs::exists(dir.path() / "page03.txt"));
}

TEST(ConversionRun, EmptyOrTablelessInputEmptiesTheListAndWritesNothing) {
  for (const std::string& content : {std::string(), std::string("<p>no tables</p>\n")}) {
    TempDir dir;
    WriteFile(dir.path() / "page.html", content);
    RecordingView view;
    view.entries = {"earlier entry"};
    EXPECT_EQ(ConvertDocument((dir.path() / "page.html").string(), dir.str(), view, RunOptions()),
              RunOutcome::Finished);
    EXPECT_TRUE(view.entries.empty());
    EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"page.html"});
    EXPECT_TRUE(view.reports.empty());
  }
}

TEST(ConversionRun, OverwritesEarlierFilesAndLeavesHigherNumbers) {
  TempDir dir;
  WriteFile(dir.path() / "page.html", "<table><tr><td>new</td></tr></table>");
  WriteFile(dir.path() / "page01.txt", "old old old\r\n");
  WriteFile(dir.path() / "page02.txt", "old\r\n");
  RecordingView view;
  ASSERT_EQ(ConvertDocument((dir.path() / "page.html").string(), dir.str(), view, RunOptions()),
            RunOutcome::Finished);
  EXPECT_EQ(ReadFile(dir.path() / "page01.txt"), "new\r\n");
  EXPECT_EQ(ReadFile(dir.path() / "page02.txt"), "old\r\n");
}

// b.htm's table 101 and b1.htm's table 1 are both b101.txt. The runs of one
// command share their claims: the second run to reach the file fails
// without touching it. A later command overwrites the file as ever.
TEST(ConversionRun, APageNeverWritesAFileAnotherPageOfTheCommandWrote) {
  TempDir dir;
  std::string tables;
  for (int i = 1; i <= 101; ++i)
    tables += "<table><tr><td>t" + std::to_string(i) + "</td></tr></table>";
  const std::string b = (dir.path() / "b.htm").string();
  const std::string b1 = (dir.path() / "b1.htm").string();
  WriteFile(b, tables);
  WriteFile(b1, "<table><tr><td>one</td></tr></table>");
  RunOptions command;
  command.outputClaims = NewOutputClaims();
  RecordingView first;
  ASSERT_EQ(ConvertDocument(b, dir.str(), first, command), RunOutcome::Finished);

  RecordingView second;
  EXPECT_EQ(ConvertDocument(b1, dir.str() + "/.", second, command), RunOutcome::Failed);
  EXPECT_EQ(second.reports, std::vector<FailureReport>{Failure(
                                "Is a table file of " + b +
                                    ", another page of this command: " + dir.str() + "/./b101.txt",
                                1)});
  EXPECT_TRUE(second.entries.empty());
  EXPECT_EQ(ReadFile(dir.path() / "b101.txt"), "t101\r\n");

  RunOptions laterCommand;
  laterCommand.outputClaims = NewOutputClaims();
  RecordingView later;
  EXPECT_EQ(ConvertDocument(b1, dir.str(), later, laterCommand), RunOutcome::Finished);
  EXPECT_EQ(ReadFile(dir.path() / "b101.txt"), "one\r\n");
}

TEST(ConversionRun, StopsAtAYieldWhenTheViewAsks) {
  TempDir dir;
  std::string doc = "<table>";
  for (int i = 0; i < 50; ++i) doc += "<tr><td>row</td></tr>";
  doc += "</table><table><tr><td>second</td></tr></table>";
  WriteFile(dir.path() / "page.html", doc);
  RecordingView view;
  view.stopAfterYields = 11;  // one line read, then ten rows
  EXPECT_EQ(ConvertDocument((dir.path() / "page.html").string(), dir.str(), view, RunOptions()),
            RunOutcome::Stopped);
  EXPECT_TRUE(view.reports.empty());
  EXPECT_FALSE(view.busy.back());
  EXPECT_EQ(ReadFile(dir.path() / "page01.txt").size(), 10u * 5);
  EXPECT_FALSE(fs::exists(dir.path() / "page02.txt"));
}

// The grid reading yields while the page is parsed, not only per row: a stop
// there ends the run before any table is written.
TEST(ConversionRun, StopsInTheMiddleOfAGridParse) {
  TempDir dir;
  WriteFile(dir.path() / "page.html",
            "<table><tr><td>" + std::string(100000, 'x') + "</td></tr></table>");
  RecordingView view;
  view.stopAfterYields = 3;  // the one line read, then two pieces parsed
  RunOptions options;
  options.reading = TableReading::Grid;
  EXPECT_EQ(ConvertDocument((dir.path() / "page.html").string(), dir.str(), view, options),
            RunOutcome::Stopped);
  EXPECT_TRUE(view.reports.empty());
  EXPECT_FALSE(view.busy.back());
  EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"page.html"});
}

// A page whose parse needs more than the run's memory budget fails like any
// other, and the failure says it was the budget.
TEST(ConversionRun, AGridPagePastItsMemoryBudgetFails) {
  TempDir dir;
  std::string page = "<table><tr><td>x</td></tr></table><p>";
  for (int i = 0; i < 200; ++i) page += "<b id=" + std::to_string(i) + ">";
  for (int i = 0; i < 2000; ++i) page += "<p>x";
  WriteFile(dir.path() / "page.html", page);
  RecordingView view;
  RunOptions options;
  options.reading = TableReading::Grid;
  options.maxMemory = 3 << 20;
  EXPECT_EQ(ConvertDocument((dir.path() / "page.html").string(), dir.str(), view, options),
            RunOutcome::Failed);
  FailureReport expected;
  expected.description = "Page too complex for the memory budget (3 MiB)";
  expected.overMemoryBudget = true;
  EXPECT_EQ(view.reports, std::vector<FailureReport>{expected});
  EXPECT_EQ(Files(dir.path()), std::vector<std::string>{"page.html"});
}

TEST(ConversionRun, FixesTheSeparatorAtTheStart) {
  TempDir dir;
  WriteFile(dir.path() / "page.html", "<table><tr><td>a</td><td>b</td></tr></table>");
  RecordingView view(SeparatorMode::Tab);
  int reads = 0;
  view.onModeRead = [&reads](RecordingView& v) {
    if (++reads == 2) v.mode = SeparatorMode::CommaAllQuote;
  };
  ASSERT_EQ(ConvertDocument((dir.path() / "page.html").string(), dir.str(), view, RunOptions()),
            RunOutcome::Finished);
  // The TAB was fixed when the run began; the quoting follows the new mode.
  EXPECT_EQ(ReadFile(dir.path() / "page01.txt"), "\"a\"\t\"b\"\r\n");
}

}  // namespace
}  // namespace nimbrell

namespace nimbrell {
namespace {

TEST(ConversionRun, RefreshesALongEntrySparinglyButEndsWithItInFull) {
  TempDir dir;
  const std::string caption(20000, 'c');
  std::string doc = "<table><caption>" + caption + "</caption>";
  for (int i = 0; i < 500; ++i) doc += "<tr><td>1</td></tr>";
  WriteFile(dir.path() / "page.html", doc + "</table>");
  RecordingView view;
  ASSERT_EQ(ConvertDocument((dir.path() / "page.html").string(), dir.str(), view, RunOptions()),
            RunOutcome::Finished);
  EXPECT_EQ(view.entries, std::vector<std::string>{"   500     1 - page01.txt = " + caption});
  EXPECT_LT(view.refreshes, 20);
  EXPECT_EQ(view.yields, 1 + 500);  // one line, then every row
}

}  // namespace
}  // namespace nimbrell
