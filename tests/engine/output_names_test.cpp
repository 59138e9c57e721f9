// The names the engine gives a run's files, which the converter also asks
// for to foresee them: what it foresees must be what a run writes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nimbrell/convert.h"
#include "nimbrell/names.h"
#include "recording_view.h"
#include "test_names.h"

namespace nimbrell {
namespace {

using test_support::ModeName;
using test_support::RecordingView;
using test_support::TempDir;
using test_support::WriteFile;

TEST(OutputNames, BaseNameIsTheLastPartOfThePathWithoutItsLastExtension) {
  const struct {
    std::string input;
    std::string baseName;
  } kCases[] = {
      {"-", "stdin"},
      {"page.htm", "page"},
      {"pages.d/page", "page"},  // a "." in a folder is no extension
      {"/a/b/report.2014.htm", "report.2014"},
      {"in/.htm", ""},
  };
  for (const auto& [input, baseName] : kCases) EXPECT_EQ(InputBaseName(input), baseName) << input;
}

TEST(OutputNames, ARunWritesTheFilesTheNamesForetell) {
  const struct {
    TableReading reading;
    SeparatorMode mode;
    const char* extension;
  } kCases[] = {
      {TableReading::Classic, SeparatorMode::Tab, ".txt"},
      {TableReading::Classic, SeparatorMode::CommaAllQuote, ".txt"},
      {TableReading::Grid, SeparatorMode::Tab, ".tsv"},
      {TableReading::Grid, SeparatorMode::Comma, ".csv"},
      {TableReading::Grid, SeparatorMode::CommaAllQuote, ".csv"},
      {TableReading::Grid, SeparatorMode::CommaAlphaQuote, ".csv"},
  };
  std::string page;
  for (int i = 0; i < 10; ++i) page += "<table><tr><td>x</td></tr></table>\n";
  for (const auto& [reading, mode, extension] : kCases) {
    SCOPED_TRACE(std::string(ModeName(mode)) + (reading == TableReading::Grid ? " grid" : ""));
    EXPECT_EQ(TableFileExtension(reading, mode), extension);
    TempDir dir;
    const std::string input = (dir.path() / "report.2014.htm").string();
    WriteFile(input, page);
    RecordingView view(mode);
    RunOptions options;
    options.reading = reading;
    ASSERT_EQ(ConvertDocument(input, dir.str(), view, options), RunOutcome::Finished);
    std::vector<std::string> foretold;
    for (int table = 1; table <= 10; ++table) {
      foretold.push_back(
          TableFileName(InputBaseName(input), table, TableFileExtension(reading, mode)));
    }
    EXPECT_EQ(view.fileNames, foretold);
    EXPECT_EQ(view.fileNames.back(), std::string("report.201410") + extension);
  }
}

}  // namespace
}  // namespace nimbrell
