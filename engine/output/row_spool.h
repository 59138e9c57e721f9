#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrell {

// The rows of a table held in a temporary file until it is known whether
// the table is kept: each row's fields and, beside each, one link ("" for
// none). Memory holds one row at a time, however long the table.
class RowSpool {
 public:
  using Take = std::function<bool(std::span<const std::string_view> fields,
                                  std::span<const std::string_view> links)>;

  // Empties the spool. Throws RunFailure when no temporary file can be made.
  void Begin();
  // links is empty, or holds one entry per field. Throws RunFailure when the
  // write fails.
  void Add(std::span<const std::string_view> fields, std::span<const std::string_view> links);
  std::int64_t rows() const { return rows_; }
  // Hands the rows to take, in order, until it returns false; then lets the
  // file go.
  void Replay(const Take& take);
  void Clear();

 private:
  void Put(std::string_view bytes);
  void PutText(std::string_view text);
  std::string GetText();

  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::int64_t rows_ = 0;
};

}  // namespace nimbrell
