// The generated forest against the training: for a handful of the corpus's
// pages, the engine's features and the forest in C++ give every table the
// kind the trained model gave it (understand/model/predictions.tsv, written
// by understand/tools/train.py with `make model`). A difference means the
// features of the dump and of the engine went apart, or the generated code
// no longer matches the training.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "grid_reading.h"
#include "understand/table_kind.h"

namespace nimbrell {
namespace {

using test_support::ReadGridTables;

const std::string kCorpus = NIMBRELL_CORPUS;

// Pages of many sources and of both splits.
const char* const kPages[] = {
    "postgresql-001", "gtkdoc-glib-001", "whatwg-001", "sqlite-001", "git-001",
    "sdl2-001",       "apache-en-002",   "django-001", "eigen-001",  "javadoc-001",
};

std::vector<std::vector<std::string>> ReadTsv(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);  // the names of the columns
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream fieldsIn(line);
    std::string field;
    while (std::getline(fieldsIn, field, '\t')) fields.push_back(field);
    rows.push_back(std::move(fields));
  }
  return rows;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(TableKindTest, TheGeneratedForestPredictsAsTheTraining) {
  std::map<std::string, std::string> paths;
  for (const auto& row : ReadTsv(kCorpus + "/corpus/pages.tsv")) paths[row.at(0)] = row.at(1);
  std::map<std::string, std::vector<std::string>> predicted;  // by page, in table order
  for (const auto& row : ReadTsv(kCorpus + "/model/predictions.tsv")) {
    std::vector<std::string>& kinds = predicted[row.at(0)];
    ASSERT_EQ(std::stoul(row.at(1)), kinds.size() + 1) << "tables out of order: " << row.at(0);
    kinds.push_back(row.at(2));
  }
  GridParseSettings settings;
  settings.keepMarkup = true;
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(paths.count(page) && predicted.count(page));
    std::vector<std::string> kinds;
    ReadGridTables(
        ReadWhole(kCorpus + "/corpus/" + paths[page]),
        [&](GridTable& table) {
          kinds.emplace_back(TableKindName(PredictTableKind(ReadTableFeatures(table))));
        },
        RunOptions().maxGridCells, settings);
    EXPECT_EQ(kinds, predicted[page]);
  }
}

TEST(TableKindTest, LayoutAloneHoldsNoData) {
  EXPECT_FALSE(HoldsData(TableKind::Layout));
  for (const TableKind kind :
       {TableKind::Relational, TableKind::Entity, TableKind::Matrix, TableKind::Other})
    EXPECT_TRUE(HoldsData(kind)) << TableKindName(kind);
}

}  // namespace
}  // namespace nimbrell
