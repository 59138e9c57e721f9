#include "output/workbook_file.h"

#include "run/run_failure.h"

// Stands in for the workbook writer until it is built: every workbook run
// fails plainly.

namespace nimbrell {

struct WorkbookFile::State {};

namespace {
[[noreturn]] void NotBuilt() { throw RunFailure("Workbook output is not built"); }
}  // namespace

WorkbookFile::WorkbookFile(const std::string& path) {
  (void)path;
  NotBuilt();
}

WorkbookFile::~WorkbookFile() = default;

void WorkbookFile::BeginSheet(std::string_view caption, std::int64_t tableNo,
                              std::int64_t headRows) {
  (void)caption;
  (void)tableNo;
  (void)headRows;
  NotBuilt();
}

const std::string& WorkbookFile::sheet_name() const { NotBuilt(); }

bool WorkbookFile::WriteRow(std::span<const std::string_view> fields,
                            std::span<const std::string_view> links) {
  (void)fields;
  (void)links;
  NotBuilt();
}

void WorkbookFile::Close() { NotBuilt(); }

}  // namespace nimbrell
