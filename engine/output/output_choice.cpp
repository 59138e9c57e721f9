#include "output/output_choice.h"

#include <utility>

#include "output/json_lines_output.h"
#include "output/json_output.h"
#include "output/table_text_files.h"
#include "output/workbook_output.h"
#include "nimbrell/names.h"

namespace nimbrell {

std::unique_ptr<TableOutput> ChooseTableOutput(const RunOptions& options, SeparatorMode startMode,
                                               OutputPlace place) {
  const std::string_view extension = TableFileExtension(options.reading, startMode);
  if (options.reading == TableReading::Classic) {
    return std::make_unique<TableTextFiles>(std::move(place), extension);
  }
  switch (options.gridFormat) {
    case GridFormat::Json: return std::make_unique<JsonOutput>(std::move(place));
    case GridFormat::JsonLines:
      return std::make_unique<JsonLinesOutput>(std::move(place), *options.jsonLines);
    case GridFormat::Workbook:
      return std::make_unique<WorkbookOutput>(std::move(place), options.keepLinks);
    case GridFormat::Delimited: break;
  }
  return std::make_unique<TableTextFiles>(std::move(place), extension, options.byteOrderMark);
}

}  // namespace nimbrell
