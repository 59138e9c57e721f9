#include "index_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "output_names.h"
#include "nimbrell/names.h"
#include "nimbrell/front_end.h"
#include "nimbrell/url_page.h"

namespace nimbrell {
namespace {

constexpr std::string_view kIndexName = "index.csv";

std::string ErrorText(int error) {
  if (error == ELOOP) return "Is a symbolic link";
  if (error == ENXIO) return "Not a regular file";  // a FIFO without a reader, say
  return std::strerror(error);
}

// Opens the file for writing, emptied, when it is (or will be) a regular
// file; a FIFO is neither waited on nor written.
int OpenRegularFile(const std::string& path, std::optional<std::string>& failure) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    failure = ErrorText(errno);
    return -1;
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    failure = ErrorText(errno);
  } else if (!S_ISREG(status.st_mode)) {
    failure = "Not a regular file";
  } else if (ftruncate(fd, 0) != 0) {
    failure = ErrorText(errno);
  }
  if (!failure) return fd;
  close(fd);
  return -1;
}

std::optional<std::string> WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return ErrorText(errno);
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

// Writes text over the file at path; the reason it failed, or nothing.
std::optional<std::string> WriteWhole(const std::string& path, std::string_view text) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  if (error) return error.message();
  std::optional<std::string> failure;
  const int fd = OpenRegularFile(path, failure);
  if (fd < 0) return failure;
  failure = WriteAll(fd, text);
  if (close(fd) != 0 && !failure) failure = ErrorText(errno);
  return failure;
}

}  // namespace

std::string IndexPath(const Options& options) {
  if (!options.outputDir) return std::string(kIndexName);
  return (std::filesystem::path(*options.outputDir) / kIndexName).string();
}

std::vector<PageIndex> NewIndex(const Options& options) {
  std::vector<PageIndex> index;
  index.reserve(options.files.size());
  const std::string_view extension = TableFileExtension(options.reading, options.mode);
  const bool oneDocument =
      options.reading == TableReading::Grid && options.gridFormat != GridFormat::Delimited;
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const std::string& file = options.files[i];
    index.emplace_back(ShownFileName(file), BaseNameOfFile(file), extension,
                       IndexFileFolder(options, i), oneDocument);
  }
  return index;
}

bool IndexIsAnInput(const Options& options, const std::set<FileIdentity>& inputs) {
  const std::string path = IndexPath(options);
  const auto identity = IdentityOf(path);
  if (!identity || inputs.count(*identity) == 0) return false;
  std::fprintf(stderr, "nimbrell-convert: %s: Is an input of this command; nothing was converted\n",
               ShownText(path).c_str());
  return true;
}

bool WriteIndex(const Options& options, const std::vector<PageIndex>& index) {
  const std::string path = IndexPath(options);
  // --bom marks the index as it marks the tables' CSV files, for the same
  // spreadsheet programs.
  const std::string mark = options.byteOrderMark ? "\xEF\xBB\xBF" : "";
  const auto failure = WriteWhole(path, mark + IndexText(index));
  if (!failure) return true;
  std::fprintf(stderr, "nimbrell-convert: %s: %s\n", ShownText(path).c_str(),
               ShownText(*failure).c_str());
  return false;
}

}  // namespace nimbrell
