#pragma once

// The rows of every worksheet of a workbook, in one temporary file of the
// workbook's folder (already removed from it). The library keeps each
// worksheet's rows in a file of its own until the workbook is written, so
// a page of many tables would hold as many files open, cost time in
// closing them that grows with the square of their count, and fail at the
// open-file limit; here one descriptor serves the whole workbook.
//
// The library writes a worksheet's rows through stream(); each finished
// worksheet's rows are read back, when the workbook is written, through a
// stream of their own (Part) that holds no descriptor.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace nimbrell {

class SheetSpool {
 public:
  // A spool in folder; failures name shownPath. Throws RunFailure when no
  // temporary file can be made there.
  SheetSpool(const std::string& folder, std::string shownPath);
  SheetSpool(const SheetSpool&) = delete;
  SheetSpool& operator=(const SheetSpool&) = delete;
  // Closes every stream still open, then the file.
  ~SheetSpool();

  // The stream the rows go to, appending. A failed write is kept, with its
  // errno, for CheckWrites.
  std::FILE* stream() const { return writer_; }
  // Throws RunFailure naming the cause of the first write that failed.
  void ThrowIfFailed() const;
  // Writes what the stream holds, then as ThrowIfFailed.
  void CheckWrites();
  // The bytes in the file, once CheckWrites has run.
  std::uint64_t size() const { return size_; }

  // A stream that reads the bytes [begin, end) of the file, for the
  // library to read and close. Parts are best made from the last to the
  // first that will be closed: the C library keeps its open streams in a
  // list that each close walks from the newest. Throws std::bad_alloc.
  std::FILE* Part(std::uint64_t begin, std::uint64_t end);
  // Closes the parts the library left open (a worksheet it did not reach).
  void CloseParts();

  // Whether count more descriptors can be opened now; sets errno when not.
  bool DescriptorsFree(int count) const;

  struct Range;  // what a part reads

 private:
  static ssize_t Append(void* spool, const char* bytes, std::size_t size);

  std::string shownPath_;
  int fd_ = -1;
  std::FILE* writer_ = nullptr;
  std::uint64_t size_ = 0;
  int writeError_ = 0;
  std::vector<std::unique_ptr<Range>> parts_;
};

}  // namespace nimbrell
