#include "output_names.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "nimbrell/convert.h"
#include "nimbrell/names.h"
#include "nimbrell/url_page.h"
#include "nimbrell/warc.h"

namespace nimbrell {
namespace {

// What tells two folders apart: device and inode, or the absolute name of
// a folder that does not exist yet.
std::string FolderIdentity(const std::string& folder) {
  struct stat status;
  if (stat(folder.c_str(), &status) == 0) {
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  }
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (error) absolute = folder;
  return absolute.lexically_normal().string();  // has a "/", unlike the numbers
}

}  // namespace

std::string OutputFolderOf(const std::string& file, const std::optional<std::string>& outputDir,
                           const std::string& subfolder) {
  if (outputDir && !subfolder.empty())
    return (std::filesystem::path(*outputDir) / subfolder).string();
  if (outputDir) return *outputDir;
  if (file == kStandardInputName || IsUrl(file)) return ".";
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

std::string BaseNameOfFile(const std::string& file) {
  if (IsUrl(file)) return UrlBaseName(file);
  // "crawl.warc.gz" is crawl, as "crawl.warc" is.
  if (file.ends_with(".warc.gz")) return WarcBaseName(file);
  return InputBaseName(file);
}

std::optional<OutputClash> FindOutputClash(const std::vector<std::string>& files,
                                           const std::vector<std::string>& subfolders,
                                           const std::optional<std::string>& outputDir) {
  std::map<std::pair<std::string, std::string>, const std::string*> seen;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    const std::string folder =
        OutputFolderOf(file, outputDir, i < subfolders.size() ? subfolders[i] : std::string());
    std::string baseName = BaseNameOfFile(file);
    const auto [place, fresh] = seen.try_emplace({FolderIdentity(folder), baseName}, &file);
    if (!fresh) {
      const std::string& first = *place->second;
      const bool apart = FolderIdentity(OutputFolderOf(first, std::nullopt)) !=
                         FolderIdentity(OutputFolderOf(file, std::nullopt));
      return OutputClash{first, file, folder, std::move(baseName), apart};
    }
  }
  return std::nullopt;
}

}  // namespace nimbrell
