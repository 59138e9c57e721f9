#include "index_file.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "message_prefix.h"
#include "output_names.h"
#include "nimbrell/names.h"
#include "nimbrell/output_file.h"
#include "nimbrell/front_end.h"
#include "nimbrell/url_page.h"

namespace nimbrell {
namespace {

constexpr std::string_view kIndexName = "index.csv";

// Writes text over the file at path, making its folder when missing; the
// reason it failed, or nothing.
std::optional<std::string> WriteWhole(const std::string& path, std::string_view text) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  if (error) return error.message();
  return WriteWholeFile(path, text);
}

}  // namespace

std::string IndexPath(const Options& options) {
  if (!options.outputDir) return std::string(kIndexName);
  return (std::filesystem::path(*options.outputDir) / kIndexName).string();
}

std::vector<PageIndex> NewIndex(const Options& options) {
  std::vector<PageIndex> index;
  index.reserve(options.files.size());
  const bool oneDocument =
      options.reading == TableReading::Grid && options.gridFormat != GridFormat::Delimited;
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    index.emplace_back(ShownFileName(options.files[i]), IndexFileFolder(options, i), oneDocument);
  }
  return index;
}

bool IndexIsAnInput(const Options& options, const std::set<FileIdentity>& inputs) {
  const std::string path = IndexPath(options);
  const auto identity = IdentityOf(path);
  if (!identity || inputs.count(*identity) == 0) return false;
  std::fprintf(stderr, "%s%s: Is an input of this command; nothing was converted\n", kMessagePrefix,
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
  std::fprintf(stderr, "%s%s: %s\n", kMessagePrefix, ShownText(path).c_str(),
               ShownText(*failure).c_str());
  return false;
}

}  // namespace nimbrell
