// Workbooks read back by a spreadsheet: each page's workbook is opened by
// LibreOffice, every sheet saved as CSV as the spreadsheet shows it, and
// each cell must show the very text of the grid CSV's field, and be a
// number exactly when that text is a plain decimal number ("2.10",
// "1,234", "12%"): a number then shows its text only with the format
// that shows it so.
//
// The test needs LibreOffice's soffice on the PATH (scripts/install-deps
// installs it); without it, it says so and skips.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool HasSoffice() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// The files the converter writes for page with the options, as its entries
// name them, in order: "page01.csv", or "page.xlsx" and the sheet's name.
struct Written {
  std::string file;
  std::string sheet;
};

std::vector<Written> Convert(const fs::path& page, const fs::path& out,
                             const std::string& options) {
  const fs::path entries = out / "entries";
  const std::string command = std::string("'") + NIMBRELL_CONVERT + "' " + options +
                              " --output-dir '" + out.string() + "' '" + page.string() + "' >'" +
                              entries.string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<Written> written;
  const std::string text = Read(entries);
  static const std::regex kEntry(R"( - (\S+?)(?: #\d+ \[([^\]]*)\])?(?: = .*)?$)");
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::smatch match;
    const std::string line = text.substr(start, end - start);
    if (std::regex_search(line, match, kEntry)) written.push_back({match[1], match[2]});
  }
  return written;
}

// A CSV text's cells (RFC 4180, as both write it, with that separator) by row and column, as a
// spreadsheet places them: an empty line is a row of empty cells, and
// empty cells at the end of a row or rows at the end of the text are none.
// A cell not in quotes is marked (the spreadsheet quotes every text cell:
// the rest are numbers).
struct Cell {
  std::string text;
  bool quoted = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};
using Cells = std::vector<std::vector<Cell>>;

Cells CellsOf(const std::string& text, char separator) {
  Cells rows(1, std::vector<Cell>(1));
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    Cell& cell = rows.back().back();
    if (c == '"') {
      cell.quoted = true;
      for (++at; at < text.size() && (text[at] != '"' || text.compare(at, 2, "\"\"") == 0); ++at) {
        if (text[at] == '"') ++at;  // a doubled quote is one
        cell.text.push_back(text[at]);
      }
    } else if (c == separator) {
      rows.back().emplace_back();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && text.compare(at, 2, "\r\n") == 0) ++at;
      rows.emplace_back(1);
    } else {
      cell.text.push_back(c);
    }
  }
  for (auto& row : rows) {
    while (!row.empty() && row.back().text.empty()) row.pop_back();
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The texts of the cells.
std::vector<std::vector<std::string>> TextsOf(const Cells& cells) {
  std::vector<std::vector<std::string>> texts;
  for (const auto& row : cells) {
    texts.emplace_back();
    for (const Cell& cell : row) texts.back().push_back(cell.text);
  }
  return texts;
}

// Whether a workbook is to hold the field as a number: a decimal number,
// its integer part plain or grouped by commas in threes, its fraction of
// any places, maybe a percent; at most 15 digits from the first that is
// not 0, and no negative zero.
bool IsNumberText(const std::string& field) {
  static const std::regex kNumber(R"(-?(0|[1-9][0-9]*|[1-9][0-9]{0,2}(,[0-9]{3})+)(\.[0-9]+)?%?)");
  static const std::regex kZero(R"(-[0,.]*%?)");
  if (!std::regex_match(field, kNumber) || std::regex_match(field, kZero)) return false;
  std::string digits;
  for (const char c : field) {
    if (c >= '0' && c <= '9' && (c != '0' || !digits.empty())) digits.push_back(c);
  }
  return digits.size() <= 15;
}

class WorkbookInASpreadsheet : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("nimbrell-soffice-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "shown");
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Page {
    fs::path page;
    std::vector<Written> grids;
    std::vector<Written> sheets;
  };

  // Writes the page's grid CSV files and its workbook, each into a folder
  // of their own.
  Page ConvertPage(const fs::path& page) {
    const fs::path out = dir_ / page.stem();
    fs::create_directories(out / "grid");
    fs::create_directories(out / "book");
    return {.page = page,
            .grids = Convert(page, out / "grid", "--grid -s comma"),
            .sheets = Convert(page, out / "book", "--xlsx")};
  }

  // Saves every sheet of the workbooks as CSV (UTF-8, cells as shown, in
  // the number style of en-US, every text in quotes and separated by TABs,
  // which no number holds) into shown/, "book-Sheet.csv" each, with a
  // profile of its own so that runs side by side do not share one. One
  // start of the spreadsheet serves all.
  void SaveSheetsAsCsv(const std::vector<Page>& pages) {
    // TAB-separated, '"' quotes, UTF-8, en-US (1033); the seventh token
    // quotes every text cell, the ninth saves cells as shown, and -1 saves
    // every sheet to a file of its own (LibreOffice 7.2 on).
    const std::string filter =
        "csv:Text - txt - csv (StarCalc):9,34,76,1,,1033,true,true,true,false,false,-1";
    const std::string profile = "file://" + (dir_ / "profile").string();
    std::string command = "soffice -env:UserInstallation=" + profile +
                          " --headless --convert-to '" + filter + "' --outdir '" +
                          (dir_ / "shown").string() + "'";
    for (const Page& page : pages) {
      if (page.sheets.empty()) continue;
      command +=
          " '" + (dir_ / page.page.stem() / "book" / page.sheets.front().file).string() + "'";
    }
    command += " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Each table of the page, in its grid CSV and in its sheet as the
  // spreadsheet shows it.
  void ExpectSheetsShowTheGrid(const Page& page) {
    SCOPED_TRACE(page.page.filename().string());
    ASSERT_EQ(page.grids.size(), page.sheets.size());
    ASSERT_FALSE(page.sheets.empty());
    for (std::size_t table = 0; table < page.grids.size(); ++table) {
      SCOPED_TRACE(page.grids[table].file + " / " + page.sheets[table].sheet);
      const fs::path shown =
          dir_ / "shown" / (page.page.stem().string() + "-" + page.sheets[table].sheet + ".csv");
      ASSERT_TRUE(fs::exists(shown)) << shown;
      const Cells cells = CellsOf(Read(shown), '\t');
      EXPECT_EQ(
          TextsOf(cells),
          TextsOf(CellsOf(Read(dir_ / page.page.stem() / "grid" / page.grids[table].file), ',')));
      for (const auto& row : cells) {
        for (const Cell& cell : row) {
          if (!cell.text.empty()) {
            EXPECT_EQ(!cell.quoted, IsNumberText(cell.text)) << cell.text;
          }
        }
      }
    }
  }

  fs::path dir_;
};

TEST_F(WorkbookInASpreadsheet, EveryCellShowsTheTextOfItsGridField) {
  if (!HasSoffice()) {
    GTEST_SKIP() << "soffice (LibreOffice) is not on the PATH: it reads the workbooks back "
                    "(scripts/install-deps installs libreoffice-calc-nogui)";
  }
  std::vector<Page> pages = {ConvertPage(fs::path(NIMBRELL_EXAMPLES) / "prices.html")};
  for (const auto& entry : fs::directory_iterator(fs::path(NIMBRELL_FIXTURES) / "grid")) {
    if (entry.path().extension() == ".html") pages.push_back(ConvertPage(entry.path()));
  }
  SaveSheetsAsCsv(pages);
  for (const Page& page : pages) ExpectSheetsShowTheGrid(page);
}

}  // namespace
