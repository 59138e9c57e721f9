// Choosing tables (RunOptions::selection): every case converts a page of
// tests/fixtures/selection and compares the files and entries with its
// folder NAME.expected/ there. Most convert page.html, of five tables,
// numbered as both readings number them: 1 "Fruit prices" (3 x 2, a
// caption), 2 a navigation row (1 x 2), 3 an inner table (2 x 2) inside 4
// (2 x 2, "ÄPFEL"), 5 a single column (2 x 1). days.html has two: 1
// "Opening days" (a caption) and 2, whose caption is its first field "Room".

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "expected_files.h"
#include "nimbrell/convert.h"
#include "nimbrell/names.h"
#include "recording_view.h"
#include "test_names.h"
#include "table/run_failure.h"
#include "text/text_pattern.h"

namespace nimbrell {
namespace {

namespace fs = std::filesystem;
using test_support::ExpectSameFiles;
using test_support::ReadFile;
using test_support::RecordingView;
using test_support::TempDir;
using test_support::WriteFile;

const fs::path kFolder = fs::path(NIMBRELL_FIXTURES) / "selection";
const fs::path kPage = kFolder / "page.html";

struct SelectionCase {
  const char* expected;  // the folder NAME.expected/
  TableReading reading;
  TableSelection selection;
  const char* page = "page.html";
  SeparatorMode mode = SeparatorMode::Tab;
};

TableSelection Numbered(std::vector<TableNumbers> numbers) {
  TableSelection selection;
  selection.numbers = std::move(numbers);
  return selection;
}

TableSelection Matching(std::string pattern, bool ignoreCase = false) {
  TableSelection selection;
  selection.pattern = std::move(pattern);
  selection.ignoreCase = ignoreCase;
  return selection;
}

TableSelection AtLeast(std::int64_t rows, std::int64_t columns) {
  TableSelection selection;
  selection.minRows = rows;
  selection.minColumns = columns;
  return selection;
}

const TableSelection kLayoutLeftOut = AtLeast(2, 2);

const SelectionCase kCases[] = {
    // Numbers are the page's own; 4 keeps the empty cell where 3 was cut out.
    {"classic-tables", TableReading::Classic, Numbered({{2, 2}, {4, INT64_MAX}})},
    {"grid-tables", TableReading::Grid, Numbered({{2, 2}, {4, INT64_MAX}})},
    // The inner table is judged on its own rows, not on those of the outer.
    {"classic-layout", TableReading::Classic, kLayoutLeftOut},
    {"grid-layout", TableReading::Grid, kLayoutLeftOut},
    // A line as the file holds it: anchors and the TAB between the items.
    {"classic-match-line", TableReading::Classic, Matching("^Pear\\t")},
    // Only the outer table holds ÄPFEL; its inner table does not match.
    {"grid-match-ignore-case", TableReading::Grid, Matching("äpfel", true)},
    // The grid files hold no caption line: the caption is matched apart.
    {"grid-match-caption", TableReading::Grid, Matching("prices")},
    // ... as its entry shows it: quoted as the style quotes a field.
    {"grid-match-entry-caption", TableReading::Grid, Matching("^\"Room\"$"), "days.html",
     SeparatorMode::CommaAlphaQuote},
};

RunOptions OptionsOf(TableReading reading, const TableSelection& selection) {
  RunOptions options;
  options.reading = reading;
  options.selection = selection;
  return options;
}

class Selections : public testing::TestWithParam<SelectionCase> {};

TEST_P(Selections, WriteOnlyTheChosenTablesUnderTheirOwnNumbers) {
  const SelectionCase& c = GetParam();
  TempDir out;
  RecordingView view(c.mode);
  ASSERT_EQ(ConvertDocument((kFolder / c.page).string(), out.str(), view,
                            OptionsOf(c.reading, c.selection)),
            RunOutcome::Finished);
  WriteFile(out.path() / "entries", test_support::EntriesText(view));
  ExpectSameFiles(out.path(), kFolder / (std::string(c.expected) + ".expected"));
}

INSTANTIATE_TEST_SUITE_P(Page, Selections, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SelectionCase>& info) {
                           return test_support::CaseName(info.param.expected);
                         });

// What a pattern is tried on: each line of the table's file as written,
// without its CR LF, and in the grid reading the caption as its entry
// shows it. The cases convert days.html and name the files kept.
struct SeenCase {
  const char* name;
  TableReading reading;
  SeparatorMode mode;
  const char* pattern;
  std::vector<std::string> kept;
  bool byteOrderMark = false;
};

const SeenCase kSeenCases[] = {
    // "$" is the end of the row, before the CR LF that the file ends it with.
    {"row_end", TableReading::Classic, SeparatorMode::Tab, "[0-9]$", {"days01.txt", "days02.txt"}},
    // The caption ends in the quote its entry shows, not in its last letter.
    {"caption_end_unquoted", TableReading::Grid, SeparatorMode::CommaAlphaQuote, "days$", {}},
    {"caption_end_quoted", TableReading::Grid, SeparatorMode::CommaAlphaQuote, "days\"$",
     {"days01.csv"}},
    // A table without a caption shows its first field as its caption, quoted
    // as its line holds it.
    {"first_field_unquoted", TableReading::Grid, SeparatorMode::CommaAlphaQuote, "^Room$", {}},
    {"first_field_quoted", TableReading::Grid, SeparatorMode::CommaAlphaQuote, "^\"Room\"$",
     {"days02.csv"}},
    // The byte order mark is no part of a row: "^" is the start of the first
    // row, with or without it.
    {"byte_order_mark", TableReading::Grid, SeparatorMode::Tab, "^Day", {"days01.tsv"}, true},
};

void PrintTo(const SeenCase& c, std::ostream* out) { *out << c.name; }

class PatternSees : public testing::TestWithParam<SeenCase> {};

TEST_P(PatternSees, EachLineWithoutItsLineEndAndTheCaptionAsItsEntryShowsIt) {
  const SeenCase& c = GetParam();
  TempDir out;
  RecordingView view(c.mode);
  RunOptions options = OptionsOf(c.reading, Matching(c.pattern));
  options.byteOrderMark = c.byteOrderMark;
  ASSERT_EQ(ConvertDocument((kFolder / "days.html").string(), out.str(), view, options),
            RunOutcome::Finished);
  std::vector<std::string> kept;
  for (const auto& [name, bytes] : test_support::FilesIn(out.path())) kept.push_back(name);
  EXPECT_EQ(kept, c.kept);
}

INSTANTIATE_TEST_SUITE_P(Days, PatternSees, testing::ValuesIn(kSeenCases),
                         [](const testing::TestParamInfo<SeenCase>& info) {
                           return std::string(info.param.name);
                         });

// The steps a pattern may take to match (PCRE2's match limit) are bounded
// per row and per page. "(a+)+$" takes about 2^(n+1) steps on a row of n
// "a" and a "b": a page of rows that each take a share of its steps fails,
// as a row over the row's limit does, while one such row passes.
struct BacktrackingCase {
  const char* name;
  int rows;
  int letters;              // the "a" of each row
  const char* description;  // of the failure, or empty when the page passes
};

const BacktrackingCase kBacktrackingCases[] = {
    {"one_row_under_the_row_limit", 1, 21, ""},
    {"one_row_over_the_row_limit", 1, 24,
     "The pattern could not be matched: match limit exceeded"},
    {"rows_that_use_up_the_page", 40, 19,
     "The pattern could not be matched: match limit exceeded on this page"},
};

void PrintTo(const BacktrackingCase& c, std::ostream* out) { *out << c.name; }

class BacktrackingRows : public testing::TestWithParam<BacktrackingCase> {};

TEST_P(BacktrackingRows, AreBoundedPerRowAndPerPage) {
  const BacktrackingCase& c = GetParam();
  TempDir out;
  std::string page = "<table>";
  for (int row = 0; row < c.rows; ++row) {
    page += "<tr><td>" + std::string(static_cast<std::size_t>(c.letters), 'a') + "b</td></tr>";
  }
  WriteFile(out.path() / "rows.html", page + "</table>");
  for (TableReading reading : {TableReading::Classic, TableReading::Grid}) {
    SCOPED_TRACE(reading == TableReading::Classic ? "classic" : "grid");
    RecordingView view;
    const RunOutcome outcome = ConvertDocument((out.path() / "rows.html").string(), out.str(),
                                               view, OptionsOf(reading, Matching("(a+)+$")));
    if (*c.description == '\0') {
      EXPECT_EQ(outcome, RunOutcome::Finished);
      EXPECT_TRUE(view.reports.empty());
    } else {
      EXPECT_EQ(outcome, RunOutcome::Failed);
      ASSERT_EQ(view.reports.size(), 1u);
      EXPECT_EQ(view.reports[0].description, c.description);
    }
    EXPECT_TRUE(view.entries.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Page, BacktrackingRows, testing::ValuesIn(kBacktrackingCases),
                         [](const testing::TestParamInfo<BacktrackingCase>& info) {
                           return std::string(info.param.name);
                         });

// The page's share pays only for the tries after a text's first: a pattern
// that does not backtrack matches any number of texts without it, and a
// share that pays for a few backtracking rows runs out after a few more.
TEST(PatternBudgets, PayForTheTriesAfterTheFirst) {
  PatternBudget none(0);
  TextPattern plain("b$", false);
  for (int row = 0; row < 10000; ++row) ASSERT_TRUE(plain.FoundIn("aaaab", none));

  // "(a+)+$" takes some 8,000 to 10,000 steps here: more than the free
  // steps, so each row draws up to 2 * 16,000.
  const std::string row = std::string(12, 'a') + "b";
  ASSERT_GT(PatternBudget::kFreeSteps, 0u);
  ASSERT_LT(PatternBudget::FreeSteps(row.size()), 8000u);
  PatternBudget few(100'000);
  TextPattern backtracking("(a+)+$", false);
  int rowsMatched = 0;
  try {
    for (; rowsMatched < 100; ++rowsMatched) ASSERT_FALSE(backtracking.FoundIn(row, few));
  } catch (const PatternFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "The pattern could not be matched: match limit exceeded on this page");
  }
  EXPECT_GE(rowsMatched, 3);
  EXPECT_LE(rowsMatched, 7);
}

// Files from an earlier run, in both readings: a table judged at its end is
// written beside such a file and put in its place only when it is kept.
class EarlierFiles : public testing::TestWithParam<TableReading> {
 protected:
  std::string Name(int tableNo) const {
    return TableFileName("page", tableNo, TableFileExtension(GetParam(), SeparatorMode::Tab));
  }
};

TEST_P(EarlierFiles, OfALeftOutTableStayAsTheyWere) {
  TempDir out;
  WriteFile(out.path() / Name(2), "earlier\r\n");  // left out at its end (one row)
  WriteFile(out.path() / Name(5), "earlier\r\n");  // left out by its number
  RecordingView view;
  TableSelection selection = AtLeast(2, 0);
  selection.numbers = {{1, 4}};
  ASSERT_EQ(ConvertDocument(kPage.string(), out.str(), view, OptionsOf(GetParam(), selection)),
            RunOutcome::Finished);
  EXPECT_EQ(ReadFile(out.path() / Name(2)), "earlier\r\n");
  EXPECT_EQ(ReadFile(out.path() / Name(5)), "earlier\r\n");
  // Nothing else is left beside them: tables 1, 3, 4 and the two old files.
  EXPECT_EQ(test_support::FilesIn(out.path()).size(), 5u);
  EXPECT_EQ(view.entries.size(), 3u);
}

TEST_P(EarlierFiles, OfAKeptTableAreReplacedKeepingTheirPermissions) {
  TempDir out;
  const fs::path old = out.path() / Name(1);
  WriteFile(old, "earlier\r\n");
  ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
  RecordingView view;
  ASSERT_EQ(
      ConvertDocument(kPage.string(), out.str(), view, OptionsOf(GetParam(), Matching("Pear"))),
      RunOutcome::Finished);
  EXPECT_NE(ReadFile(old).find("Pear"), std::string::npos);
  struct stat status {};
  ASSERT_EQ(::stat(old.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(test_support::FilesIn(out.path()).size(), 1u);
}

// A stop in the middle of a table that is judged at its end leaves no file
// of it, and no stand-in; the tables kept before it stay.
TEST_P(EarlierFiles, OfATableStoppedBeforeItsEndStayAsTheyWere) {
  long yields = 0;
  {
    TempDir scratch;
    RecordingView counting;
    ConvertDocument(kPage.string(), scratch.str(), counting, OptionsOf(GetParam(), {}));
    yields = counting.yields;
  }
  TempDir out;
  WriteFile(out.path() / Name(5), "earlier\r\n");
  RecordingView view;
  // The last yield of the run follows the last row of table 5, the one
  // before it its first row.
  view.stopAfterYields = yields - 1;
  ASSERT_EQ(ConvertDocument(kPage.string(), out.str(), view, OptionsOf(GetParam(), AtLeast(2, 0))),
            RunOutcome::Stopped);
  EXPECT_EQ(ReadFile(out.path() / Name(5)), "earlier\r\n");
  EXPECT_EQ(test_support::FilesIn(out.path()).size(), 4u);  // 1, 3, 4 and the old 5
  EXPECT_EQ(view.entries.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Readings, EarlierFiles,
                         testing::Values(TableReading::Classic, TableReading::Grid),
                         [](const testing::TestParamInfo<TableReading>& info) {
                           return info.param == TableReading::Classic ? "Classic" : "Grid";
                         });

TEST(TablePatterns, AreCheckedAndMatchedInUtf8Mode) {
  EXPECT_EQ(PatternProblem("(ab", false), "missing closing parenthesis at offset 3");
  EXPECT_EQ(PatternProblem("a\\x{100}b", false), std::nullopt);
  PatternBudget budget;
  TextPattern caseless("äpfel", true);
  EXPECT_TRUE(caseless.FoundIn("ÄPFEL", budget));
  // Bytes that are not UTF-8 neither fail nor match a character.
  TextPattern any("b.c", false);
  EXPECT_TRUE(
      any.FoundIn("\xff\xfe b\xc3\xa9"
                  "c",
                  budget));
  EXPECT_FALSE(
      any.FoundIn("b\xff"
                  "c",
                  budget));
}

}  // namespace
}  // namespace nimbrell
