#include "table_index.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "output_names.h"
#include "nimbrell/names.h"

namespace nimbrell {
namespace {

constexpr std::string_view kHeader = "page,table,file,rows,columns,caption,status\r\n";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes the blanks, then the digits, at the start of text.
std::string TakeCount(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  std::string count(text.substr(0, digits));
  text.remove_prefix(digits);
  return count;
}

// The counts and the caption of an entry ("     3     2 - page01.txt =
// Caption"); an entry without its caption part (a table's file just
// opened) has an empty caption. A table in a page file is named by its
// number there ("page.json #3"), which the row takes, and in a workbook
// also by its sheet ("page.xlsx #3 [Prices]"), which the file's name and
// the caption already tell.
void TakeEntry(std::string_view entry, const std::string& fileName, IndexRow& row) {
  row.rows = TakeCount(entry);
  row.columns = TakeCount(entry);
  const std::string named = " - " + fileName;
  if (entry.substr(0, named.size()) == named) entry.remove_prefix(named.size());
  if (entry.substr(0, 2) == " #") {
    entry.remove_prefix(2);
    std::string number = TakeCount(entry);
    if (!number.empty()) row.table = std::move(number);
  }
  if (entry.substr(0, 2) == " [") entry.remove_prefix(std::min(entry.find(']') + 1, entry.size()));
  if (entry.substr(0, 3) == " = ") row.caption = entry.substr(3);
}

void AppendField(std::string& text, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    text.append(field);
    return;
  }
  text.push_back('"');
  for (const char c : field) {
    if (c == '"') text.push_back('"');
    text.push_back(c);
  }
  text.push_back('"');
}

void AppendRow(std::string& text, const IndexRow& row) {
  const std::string_view fields[] = {row.page,    row.table,   row.file,  row.rows,
                                     row.columns, row.caption, row.status};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) text.push_back(',');
    AppendField(text, fields[i]);
  }
  text.append("\r\n");
}

}  // namespace

PageIndex::PageIndex(std::string page, std::string baseName, std::string_view extension,
                     std::string fileFolder, bool oneDocument)
    : page_(std::move(page)),
      baseName_(std::move(baseName)),
      extension_(extension),
      fileFolder_(std::move(fileFolder)),
      oneDocument_(oneDocument) {}

// The number in the file's name (the run named it TableFileName(base, n,
// extension)); else the number after the last row's, as the entries come
// in the order of the tables.
std::string PageIndex::TableNumber(const std::string& fileName) const {
  const std::string_view name(fileName);
  if (name.size() > baseName_.size() + extension_.size() && name.starts_with(baseName_) &&
      name.ends_with(extension_)) {
    const std::string_view digits =
        name.substr(baseName_.size(), name.size() - baseName_.size() - extension_.size());
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (IsDigit(digits.front()) && error == std::errc() && end == digits.data() + digits.size() &&
        TableFileName(baseName_, number, extension_) == fileName) {
      return std::to_string(number);
    }
  }
  const std::string& last = rows_.empty() ? std::string("0") : rows_.back().table;
  return std::to_string(std::stoll(last.empty() ? "0" : last) + 1);
}

void PageIndex::AddTable(std::string_view entry, const std::string& fileName) {
  IndexRow row{.page = page_, .table = TableNumber(fileName), .file = fileFolder_ + fileName};
  TakeEntry(entry, fileName, row);
  row.status = "written";
  rows_.push_back(std::move(row));
}

void PageIndex::Fail(const FailureReport& failure) {
  std::string status = "failed: " + failure.description;
  DropUnwrittenDocument();
  if (failure.tableNo > 0 && !rows_.empty() && rows_.back().file != "" &&
      rows_.back().table == std::to_string(failure.tableNo)) {
    rows_.back().status = std::move(status);
    return;
  }
  AddEndRow(failure.tableNo, std::move(status));
}

void PageIndex::Take(const PageIndex& other) {
  rows_.insert(rows_.end(), other.rows_.begin(), other.rows_.end());
}

void PageIndex::Stop() {
  DropUnwrittenDocument();
  AddEndRow(0, "stopped");
}

// A document is put in place only when its run finishes.
void PageIndex::DropUnwrittenDocument() {
  if (oneDocument_) std::erase_if(rows_, [](const IndexRow& row) { return !row.file.empty(); });
}

void PageIndex::AddEndRow(std::int64_t tableNo, std::string status) {
  rows_.push_back({.page = page_,
                   .table = tableNo > 0 ? std::to_string(tableNo) : std::string(),
                   .status = std::move(status)});
}

std::string IndexFileFolder(const Options& options, std::size_t page) {
  if (options.outputDir) {
    const std::string& subfolder = page < options.subfolders.size() ? options.subfolders[page] : "";
    return subfolder.empty() ? subfolder : subfolder + "/";
  }
  const std::string folder = OutputFolderOf(options.files[page], std::nullopt);
  if (folder == ".") return "";
  return folder.ends_with('/') ? folder : folder + "/";
}

std::string IndexText(const std::vector<PageIndex>& pages) {
  std::string text(kHeader);
  for (const PageIndex& page : pages) {
    for (const IndexRow& row : page.rows()) AppendRow(text, row);
  }
  return text;
}

}  // namespace nimbrell
