#include "output/workbook_file.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "output/cell_number.h"
#include "output/cell_text.h"
#include "output/column_widths.h"
#include "output/live_link.h"
#include "output/sheet_name.h"
#include "output/sheet_spool.h"
#include "table/run_failure.h"

namespace nimbrell {

namespace {

// A worksheet holds at most 65,530 hyperlinks; the rest of its links stay
// text.
constexpr std::int64_t kMaxLinksPerSheet = 65530;
// The blue of the standard theme's hyperlinks.
constexpr lxw_color_t kLinkColor = 0x0563C1;

// A failure the library reports, for those it knows no errno of.
RunFailure LibraryFailure(lxw_error error, const std::string& path) {
  std::string text = lxw_strerror(error);
  while (!text.empty() && text.back() == '.') text.pop_back();
  return RunFailure(text + ": " + path);
}

// The folder the workbook goes to: its rows wait there until Close, on the
// disk the workbook is written to (the system's temporary folder may be
// small, or held in memory), and so do the library's own passing files.
std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

// Makes the (empty) file the library writes the workbook into at Close:
// a folder that takes no file fails here, in the system's words, before
// any row is written.
void MakeEmptyFile(const std::string& path, const std::string& shownPath) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) throw SystemFailure(errno, shownPath);
  ::close(fd);
}

// The room Close needs on the workbook's disk, at most: the workbook's
// parts take no more than the rows they deflate, and the library writes
// each worksheet whole into a passing file before it adds it.
std::uint64_t RoomToClose(std::uint64_t rows, std::uint64_t largestSheet, std::size_t sheets) {
  constexpr std::uint64_t kPerSheet = 4096;            // its parts' headers and XML around the rows
  constexpr std::uint64_t kPerWorkbook = 1024 * 1024;  // styles, theme, properties
  return rows + largestSheet + kPerSheet * sheets + kPerWorkbook;
}

// Whether the folder's disk has that room, when it tells.
bool HasRoom(const std::string& folder, std::uint64_t bytes) {
  struct statvfs disk{};
  if (::statvfs(folder.c_str(), &disk) != 0 || disk.f_blocks == 0) return true;
  const std::uint64_t free = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
  return free >= bytes / disk.f_frsize + 1;
}

}  // namespace

struct WorkbookFile::State {
  std::string path;
  std::string shownPath;  // how failures name the workbook
  // Kept for the library, which holds on to the pointer.
  std::string folder;
  bool made = false;  // the file at path is ours to remove
  std::optional<SheetSpool> spool;
  lxw_workbook* workbook = nullptr;
  lxw_format* bold = nullptr;
  lxw_format* boldLink = nullptr;
  // The number formats made so far, by look and boldness (see
  // NumberFormat): a workbook holds each once.
  std::array<lxw_format*, 2 * 2 * 2 * (kMaxNumberDecimals + 1)> numberFormats{};
  SheetNames names;

  // Where each finished worksheet's rows lie in the spool.
  struct Sheet {
    lxw_worksheet* sheet = nullptr;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
  };
  std::vector<Sheet> sheets;

  // The worksheet in hand.
  lxw_worksheet* sheet = nullptr;
  std::string sheetName;
  std::int64_t headRows = 0;
  std::int64_t rows = 0;
  std::int64_t links = 0;
  bool columnsCut = false;
  ColumnWidths widths;

  // A field's text and link, ended by NUL for the library.
  std::string text;
  std::string link;

  ~State() {
    // Frees what was written so far; the spool then closes every stream of
    // it that the library was given, and the workbook's file goes.
    if (workbook != nullptr) lxw_workbook_free(workbook);
    spool.reset();
    if (made) ::unlink(path.c_str());
  }

  lxw_format* AddFormat(bool linked) {
    lxw_format* format = workbook_add_format(workbook);
    if (format == nullptr) throw std::bad_alloc();
    format_set_bold(format);
    if (linked) {
      // The look of a spreadsheet's own hyperlinks, in bold.
      format_set_underline(format, LXW_UNDERLINE_SINGLE);
      format_set_font_color(format, kLinkColor);
    }
    return format;
  }

  // The format a number of that look is shown with, made the first time
  // it is asked for; the General look needs none but the head's bold.
  lxw_format* NumberFormat(const NumberLook& look, bool head) {
    if (look.general) return head ? bold : nullptr;
    const std::size_t index =
        ((((head ? 2U : 0U) + (look.grouped ? 1U : 0U)) * 2U + (look.percent ? 1U : 0U)) *
         (kMaxNumberDecimals + 1U)) +
        look.decimals;
    lxw_format*& format = numberFormats.at(index);
    if (format != nullptr) return format;
    format = workbook_add_format(workbook);
    if (format == nullptr) throw std::bad_alloc();
    if (head) format_set_bold(format);
    format_set_num_format(format, look.FormatCode().c_str());
    return format;
  }

  // Each column as wide as its widest text (see ColumnWidths), runs of
  // columns of one width given it at once.
  void SetColumnWidths() {
    const std::size_t columns = widths.columns();
    for (std::size_t first = 0; first < columns;) {
      const double width = widths.width(first);
      std::size_t last = first;
      while (last + 1 < columns && widths.width(last + 1) == width) ++last;
      if (width > ColumnWidths::kStandardWidth) {
        Check(worksheet_set_column(sheet, static_cast<lxw_col_t>(first),
                                   static_cast<lxw_col_t>(last), width, nullptr));
      }
      first = last + 1;
    }
  }

  void Check(lxw_error error) const {
    if (error == LXW_ERROR_MEMORY_MALLOC_FAILED) throw std::bad_alloc();
    if (error != LXW_NO_ERROR) throw LibraryFailure(error, shownPath);
  }

  // The library makes a file for each worksheet it adds, and says so on
  // standard error when it cannot: it is asked only when it can. That file
  // is closed at once, the newest stream and so the quickest to close, and
  // the worksheet's rows go to the spool instead.
  void AddSheet() {
    if (!spool->DescriptorsFree(1)) throw SystemFailure(errno, shownPath);
    sheet = workbook_add_worksheet(workbook, sheetName.c_str());
    // With a valid name and a descriptor free, only memory can fail.
    if (sheet == nullptr) throw std::bad_alloc();
    std::fclose(sheet->optimize_tmpfile);
    spool->CheckWrites();
    sheet->optimize_tmpfile = sheet->file = spool->stream();
    sheets.push_back({.sheet = sheet, .begin = spool->size(), .end = spool->size()});
  }

  // The head stays in view while the rest scrolls, when there is a rest.
  // The sheet's last row goes to the spool now rather than when the
  // workbook is written, and with it the array of a row's cells that the
  // library gives every worksheet (128 KiB, cleared when made) is given
  // back: a page of a thousand tables would otherwise hold 128 MiB of them
  // until the end. Nothing is written to the sheet after this, and the
  // library flushes only a row that holds something and frees only an
  // array that is there.
  void FinishSheet() {
    if (sheet == nullptr) return;
    if (headRows > 0 && rows > headRows) {
      worksheet_freeze_panes(sheet, static_cast<lxw_row_t>(headRows), 0);
    }
    // The library writes a worksheet's columns ahead of its rows only when
    // the workbook is written, so they can be set after the rows.
    SetColumnWidths();
    if (sheet->optimize_row != nullptr) lxw_worksheet_write_single_row(sheet);
    std::free(sheet->array);
    sheet->array = nullptr;
    sheet->optimize_tmpfile = sheet->file = nullptr;
    sheet = nullptr;
    spool->CheckWrites();
    sheets.back().end = spool->size();
  }

  // Each worksheet that holds rows reads them back from the spool; the
  // library reads and closes them in order, so they are made last first.
  void HandRowsBack() {
    for (auto entry = sheets.rbegin(); entry != sheets.rend(); ++entry) {
      if (entry->sheet->dim_rowmin == LXW_ROW_MAX) continue;  // no rows: the library reads none
      entry->sheet->optimize_tmpfile = spool->Part(entry->begin, entry->end);
    }
  }

  // What Close needs, checked before the library is asked, as it says on
  // standard error what fails: a descriptor for the workbook and one for
  // each passing file, and the room on the disk.
  void CheckCanClose() const {
    if (!spool->DescriptorsFree(2)) throw SystemFailure(errno, shownPath);
    std::uint64_t largest = 0;
    for (const Sheet& entry : sheets) largest = std::max(largest, entry.end - entry.begin);
    if (!HasRoom(folder, RoomToClose(spool->size(), largest, sheets.size()))) {
      throw SystemFailure(ENOSPC, shownPath);
    }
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
    widths.Note(column, text, head);
    if (!url.empty() && WriteLink(row, column, url, head ? boldLink : nullptr)) return;
    if (field.empty()) return;
    if (const auto number = CellNumber(field)) {
      Check(worksheet_write_number(sheet, row, column, number->value,
                                   NumberFormat(number->look, head)));
    } else {
      Check(worksheet_write_string(sheet, row, column, text.c_str(), head ? bold : nullptr));
    }
  }
};

WorkbookFile::WorkbookFile(const std::string& path, const std::string& shownPath)
    : state_(std::make_unique<State>()) {
  state_->path = path;
  state_->shownPath = shownPath.empty() ? path : shownPath;
  state_->folder = FolderOf(path);
  MakeEmptyFile(path, state_->shownPath);
  state_->made = true;
  state_->spool.emplace(state_->folder, state_->shownPath);
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = state_->folder.data();
  options.use_zip64 = LXW_FALSE;
  state_->workbook = workbook_new_opt(path.c_str(), &options);
  if (state_->workbook == nullptr) throw std::bad_alloc();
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
  state_->AddSheet();
  state_->headRows = std::max<std::int64_t>(headRows, 0);
  state_->rows = 0;
  state_->links = 0;
  state_->columnsCut = false;
  state_->widths.Clear();
}

const std::string& WorkbookFile::sheet_name() const { return state_->sheetName; }

bool WorkbookFile::columns_cut() const { return state_->columnsCut; }

bool WorkbookFile::WriteRow(std::span<const std::string_view> fields,
                            std::span<const std::string_view> links) {
  if (state_->sheet == nullptr) throw std::logic_error("WorkbookFile: no worksheet begun");
  if (state_->rows >= LXW_ROW_MAX) return false;
  const auto row = static_cast<lxw_row_t>(state_->rows);
  const std::size_t columns = std::min<std::size_t>(fields.size(), LXW_COL_MAX);
  if (columns < fields.size()) state_->columnsCut = true;
  for (std::size_t column = 0; column < columns; ++column) {
    const std::string_view url = column < links.size() ? links[column] : std::string_view();
    state_->WriteCell(row, static_cast<lxw_col_t>(column), fields[column], url);
  }
  ++state_->rows;
  state_->spool->ThrowIfFailed();
  return true;
}

void WorkbookFile::Close() {
  if (state_->workbook == nullptr) return;
  state_->FinishSheet();
  state_->CheckCanClose();
  state_->HandRowsBack();
  lxw_workbook* workbook = std::exchange(state_->workbook, nullptr);
  errno = 0;
  const lxw_error error = workbook_close(workbook);
  const int cause = errno;
  state_->spool.reset();
  if (error == LXW_NO_ERROR) {
    state_->made = false;
    return;
  }
  // What the checks above could not foresee; the file goes with the state.
  if (error == LXW_ERROR_MEMORY_MALLOC_FAILED) throw std::bad_alloc();
  if (cause != 0) throw SystemFailure(cause, state_->shownPath);
  throw LibraryFailure(error, state_->shownPath);
}

}  // namespace nimbrell
