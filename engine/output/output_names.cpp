#include "nimbrell/convert.h"
#include "nimbrell/names.h"

namespace nimbrell {

std::string InputBaseName(const std::string& inputFile) {
  if (inputFile == kStandardInputName) return "stdin";
  const std::size_t slash = inputFile.rfind('/');
  const std::string name = slash == std::string::npos ? inputFile : inputFile.substr(slash + 1);
  return name.substr(0, name.rfind('.'));  // a name without "." is all base name
}

std::string_view TableFileExtension(TableReading reading, SeparatorMode mode) {
  if (reading == TableReading::Classic) return ".txt";
  return mode == SeparatorMode::Tab ? ".tsv" : ".csv";
}

std::string TableFileName(std::string_view baseName, std::int64_t tableNo,
                          std::string_view extension) {
  std::string name(baseName);
  if (tableNo >= 0 && tableNo < 10) name.push_back('0');
  name += std::to_string(tableNo);
  name += extension;
  return name;
}

std::string PageFileName(std::string_view baseName, GridFormat format) {
  switch (format) {
    case GridFormat::Json: return std::string(baseName) + ".json";
    case GridFormat::JsonLines: return std::string(baseName) + ".jsonl";
    case GridFormat::Workbook: return std::string(baseName) + ".xlsx";
    case GridFormat::Delimited: break;
  }
  return {};
}

}  // namespace nimbrell
