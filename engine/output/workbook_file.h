#pragma once

// One ".xlsx" workbook, written a worksheet at a time with libxlsxwriter in
// its constant-memory mode: each row goes to disk as it comes, so a large
// table's memory stays flat. The rows of every worksheet wait in one
// temporary file (SheetSpool) in the workbook's own folder, on the disk the
// workbook goes to, so the workbook holds a few descriptors however many
// worksheets it has.
//
// Every failure names the workbook as the caller shows it, in the system's
// words where it has them ("No space left on device: out/page.xlsx"); what
// the library would say of it on standard error is checked before it is
// asked.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace nimbrell {

class WorkbookFile {
 public:
  // Makes the workbook that Close writes to path, a new file made (empty)
  // at once; failures name it shownPath (path, when empty). Throws
  // RunFailure when it cannot be made.
  explicit WorkbookFile(const std::string& path, const std::string& shownPath = {});
  WorkbookFile(const WorkbookFile&) = delete;
  WorkbookFile& operator=(const WorkbookFile&) = delete;
  // A workbook not closed is thrown away: the file at path is removed, and
  // every file and descriptor it held is given back.
  ~WorkbookFile();

  // Begins the next worksheet, named from the caption (see SheetNames), its
  // first headRows rows bold and, when rows follow them, frozen above the
  // rest.
  void BeginSheet(std::string_view caption, std::int64_t tableNo, std::int64_t headRows);
  // The name the worksheet in hand was given.
  const std::string& sheet_name() const;
  // Whether a row of the worksheet in hand was wider than a worksheet.
  bool columns_cut() const;

  // Writes the next row of the worksheet in hand. A field that a number
  // shows as its very text becomes that number, with the number format
  // that shows it so ("2.10" is 2.1 shown "0.00", "12%" 0.12 shown "0%";
  // see CellNumber), any other field text. Each column is made as wide as
  // its widest text, up to 60 characters (see ColumnWidths).
  // links is empty, or holds for each field the first link of its cell
  // ("" for none): a field whose link is live (http, https, mailto, ftp;
  // see IsLiveLink) becomes a hyperlink showing the field's text, number
  // or not (an empty field: its link), up to the 65,530 hyperlinks a
  // worksheet holds; any other empty field leaves its cell empty. Returns
  // false, writing nothing, once the sheet has no row left (a worksheet
  // holds 1,048,576 rows); fields past the sheet's 16,384 columns are left
  // out (columns_cut), and a text past a cell's 32,767 characters is cut.
  // Throws RunFailure when the rows cannot be kept on disk.
  bool WriteRow(std::span<const std::string_view> fields,
                std::span<const std::string_view> links = {});

  // Writes the workbook to its path. Throws RunFailure when that fails; the
  // file is then removed once the workbook is destroyed. Closing again
  // does nothing.
  void Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace nimbrell
