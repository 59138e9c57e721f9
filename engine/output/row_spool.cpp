#include "output/row_spool.h"

#include <cerrno>

#include "table/run_failure.h"

namespace nimbrell {
namespace {

// How the spool names itself in a failure.
constexpr const char* kSpoolName = "temporary file";

}  // namespace

void RowSpool::Begin() {
  Clear();
  file_.reset(std::tmpfile());
  if (!file_) throw SystemFailure(errno, kSpoolName);
}

void RowSpool::Clear() {
  file_.reset();
  rows_ = 0;
}

void RowSpool::Put(std::string_view bytes) {
  if (bytes.empty()) return;  // an empty field's view may hold no pointer at all
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
    throw SystemFailure(errno != 0 ? errno : EIO, kSpoolName);
  }
}

// A text as its length, then its bytes.
void RowSpool::PutText(std::string_view text) {
  const std::uint64_t size = text.size();
  Put({reinterpret_cast<const char*>(&size), sizeof size});
  Put(text);
}

std::string RowSpool::GetText() {
  std::uint64_t size = 0;
  std::string text;
  if (std::fread(&size, sizeof size, 1, file_.get()) == 1) {
    text.resize(static_cast<std::size_t>(size));
    if (std::fread(text.data(), 1, text.size(), file_.get()) == text.size()) return text;
  }
  throw SystemFailure(errno != 0 ? errno : EIO, kSpoolName);
}

void RowSpool::Add(std::span<const std::string_view> fields,
                   std::span<const std::string_view> links) {
  errno = 0;
  const std::uint64_t counts[] = {fields.size(), links.size()};
  Put({reinterpret_cast<const char*>(counts), sizeof counts});
  for (const std::string_view field : fields) PutText(field);
  for (const std::string_view link : links) PutText(link);
  ++rows_;
}

void RowSpool::Replay(const Take& take) {
  errno = 0;
  if (std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0) {
    throw SystemFailure(errno != 0 ? errno : EIO, kSpoolName);
  }
  std::vector<std::string> texts;
  std::vector<std::string_view> fields;
  std::vector<std::string_view> links;
  for (std::int64_t row = 0; row < rows_; ++row) {
    std::uint64_t counts[2] = {};
    if (std::fread(counts, sizeof counts, 1, file_.get()) != 1) {
      throw SystemFailure(errno != 0 ? errno : EIO, kSpoolName);
    }
    texts.clear();
    for (std::uint64_t i = 0; i < counts[0] + counts[1]; ++i) texts.push_back(GetText());
    fields.assign(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(counts[0]));
    links.assign(texts.begin() + static_cast<std::ptrdiff_t>(counts[0]), texts.end());
    if (!take(fields, links)) break;
  }
  Clear();
}

}  // namespace nimbrell
