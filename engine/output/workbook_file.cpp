#include "output/workbook_file.h"

#include <sys/resource.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "output/cell_number.h"
#include "output/cell_text.h"
#include "output/live_link.h"
#include "output/sheet_name.h"
#include "table/run_failure.h"

namespace nimbrell {

namespace {

// A worksheet holds at most 65,530 hyperlinks; the rest of its links stay
// text.
constexpr std::int64_t kMaxLinksPerSheet = 65530;
// The blue of the standard theme's hyperlinks.
constexpr lxw_color_t kLinkColor = 0x0563C1;

// "Error creating output xlsx file. Usually a permissions error: out/a.xlsx"
RunFailure LibraryFailure(lxw_error error, const std::string& path) {
  std::string text = lxw_strerror(error);
  while (!text.empty() && text.back() == '.') text.pop_back();
  return RunFailure(text + ": " + path);
}

// The folder the workbook goes to, when it is one: the constant-memory
// mode keeps each worksheet in a temporary file until Close, and a huge
// table's belongs on the disk the workbook is written to (the system's
// temporary folder may be small, or held in memory). Empty, for the
// system's, when the folder is not there (Close then tells why).
std::string TemporaryFolder(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  return std::filesystem::is_directory(folder, error) ? folder.string() : std::string();
}

// The constant-memory mode keeps a temporary file open for every worksheet
// until the workbook is written, so a page of more tables than the usual
// soft limit of 1,024 open files would fail at its last ones: the soft
// limit is raised to the hard one, once, for every workbook of the process.
void AllowOpenFilesUpToTheHardLimit() {
  static std::once_flag raised;
  std::call_once(raised, [] {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  });
}

}  // namespace

struct WorkbookFile::State {
  std::string path;
  // Kept for the library, which holds on to the pointer.
  std::string temporaryFolder;
  lxw_workbook* workbook = nullptr;
  lxw_format* bold = nullptr;
  lxw_format* boldLink = nullptr;
  SheetNames names;

  // The worksheet in hand.
  lxw_worksheet* sheet = nullptr;
  std::string sheetName;
  std::int64_t headRows = 0;
  std::int64_t rows = 0;
  std::int64_t links = 0;

  // A field's text and link, ended by NUL for the library.
  std::string text;
  std::string link;

  ~State() {
    // Frees what was written so far (the temporary files were removed as
    // they were made); the workbook's own file is made by Close alone.
    if (workbook != nullptr) lxw_workbook_free(workbook);
  }

  lxw_format* AddFormat(bool linked) {
    lxw_format* format = workbook_add_format(workbook);
    if (format == nullptr) throw LibraryFailure(LXW_ERROR_MEMORY_MALLOC_FAILED, path);
    format_set_bold(format);
    if (linked) {
      // The look of a spreadsheet's own hyperlinks, in bold.
      format_set_underline(format, LXW_UNDERLINE_SINGLE);
      format_set_font_color(format, kLinkColor);
    }
    return format;
  }

  void Check(lxw_error error) const {
    if (error != LXW_NO_ERROR) throw LibraryFailure(error, path);
  }

  // The head stays in view while the rest scrolls, when there is a rest.
  // The sheet's last row goes to its temporary file now rather than when
  // the workbook is written, and with it the array of a row's cells that
  // the library gives every worksheet (128 KiB, cleared when made) is
  // given back: a page of a thousand tables would otherwise hold 128 MiB
  // of them until the end. Nothing is written to the sheet after this, and
  // the library flushes only a row that holds something and frees only an
  // array that is there.
  void FinishSheet() {
    if (sheet == nullptr) return;
    if (headRows > 0 && rows > headRows) {
      worksheet_freeze_panes(sheet, static_cast<lxw_row_t>(headRows), 0);
    }
    if (sheet->optimize_row != nullptr) lxw_worksheet_write_single_row(sheet);
    std::free(sheet->array);
    sheet->array = nullptr;
    sheet = nullptr;
  }

  bool WriteLink(lxw_row_t row, lxw_col_t column, std::string_view url, lxw_format* format) {
    if (links >= kMaxLinksPerSheet || !IsLiveLink(url)) return false;
    link.assign(url);
    const lxw_error error =
        worksheet_write_url_opt(sheet, row, column, link.c_str(), format, text.c_str(), nullptr);
    if (error != LXW_NO_ERROR) return false;
    ++links;
    return true;
  }

  void WriteCell(lxw_row_t row, lxw_col_t column, std::string_view field, std::string_view url) {
    if (field.empty() && url.empty()) return;
    const bool head = static_cast<std::int64_t>(row) < headRows;
    // A cell without text (a linked image) shows its link, as its CSV field does.
    text = CellText(field.empty() ? url : field);
    if (!url.empty() && WriteLink(row, column, url, head ? boldLink : nullptr)) return;
    if (field.empty()) return;
    lxw_format* format = head ? bold : nullptr;
    if (const auto number = CellNumber(field)) {
      Check(worksheet_write_number(sheet, row, column, *number, format));
    } else {
      Check(worksheet_write_string(sheet, row, column, text.c_str(), format));
    }
  }
};

WorkbookFile::WorkbookFile(const std::string& path) : state_(std::make_unique<State>()) {
  AllowOpenFilesUpToTheHardLimit();
  state_->path = path;
  state_->temporaryFolder = TemporaryFolder(path);
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = state_->temporaryFolder.empty() ? nullptr : state_->temporaryFolder.data();
  options.use_zip64 = LXW_FALSE;
  state_->workbook = workbook_new_opt(path.c_str(), &options);
  if (state_->workbook == nullptr) throw LibraryFailure(LXW_ERROR_MEMORY_MALLOC_FAILED, path);
  state_->bold = state_->AddFormat(false);
  state_->boldLink = state_->AddFormat(true);
}

WorkbookFile::~WorkbookFile() = default;

void WorkbookFile::BeginSheet(std::string_view caption, std::int64_t tableNo,
                              std::int64_t headRows) {
  if (state_->workbook == nullptr) throw std::logic_error("WorkbookFile: already closed");
  state_->FinishSheet();
  state_->sheetName = state_->names.Take(caption, tableNo);
  state_->Check(workbook_validate_sheet_name(state_->workbook, state_->sheetName.c_str()));
  state_->sheet = workbook_add_worksheet(state_->workbook, state_->sheetName.c_str());
  // With a valid name, only the worksheet's temporary file can fail.
  if (state_->sheet == nullptr) throw LibraryFailure(LXW_ERROR_CREATING_TMPFILE, state_->path);
  state_->headRows = std::max<std::int64_t>(headRows, 0);
  state_->rows = 0;
  state_->links = 0;
}

const std::string& WorkbookFile::sheet_name() const { return state_->sheetName; }

bool WorkbookFile::WriteRow(std::span<const std::string_view> fields,
                            std::span<const std::string_view> links) {
  if (state_->sheet == nullptr) throw std::logic_error("WorkbookFile: no worksheet begun");
  if (state_->rows >= LXW_ROW_MAX) return false;
  const auto row = static_cast<lxw_row_t>(state_->rows);
  const std::size_t columns = std::min<std::size_t>(fields.size(), LXW_COL_MAX);
  for (std::size_t column = 0; column < columns; ++column) {
    const std::string_view url = column < links.size() ? links[column] : std::string_view();
    state_->WriteCell(row, static_cast<lxw_col_t>(column), fields[column], url);
  }
  ++state_->rows;
  return true;
}

void WorkbookFile::Close() {
  if (state_->workbook == nullptr) return;
  state_->FinishSheet();
  lxw_workbook* workbook = std::exchange(state_->workbook, nullptr);
  const lxw_error error = workbook_close(workbook);
  if (error == LXW_NO_ERROR) return;
  // A file the library began but could not finish is no workbook.
  if (error != LXW_ERROR_CREATING_XLSX_FILE) std::remove(state_->path.c_str());
  throw LibraryFailure(error, state_->path);
}

}  // namespace nimbrell
