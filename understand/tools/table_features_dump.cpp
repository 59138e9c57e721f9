// Writes the features (engine/understand/table_features.h) of every table
// of the corpus's pages as CSV: a row per table, in the converter's table
// order, after the columns page, split and table (numbered from 1).
//
//   nimbrell-table-features understand/corpus > features.csv

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "grid/grid_bounds.h"
#include "grid/page_pieces.h"
#include "grid/page_walk.h"
#include "nimbrell/run_options.h"
#include "understand/table_features.h"

namespace {

struct CorpusPage {
  std::string id, path, split;
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// The pages of the manifest (id, path, ..., split), in its order.
std::vector<CorpusPage> ReadManifest(const std::string& corpus) {
  const std::string manifest = corpus + "/pages.tsv";
  std::ifstream in(manifest);
  if (!in) throw std::runtime_error("cannot read " + manifest);
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> head = Fields(line);
  std::size_t split = head.size();
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (head[i] == "split") split = i;
  }
  std::vector<CorpusPage> pages;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() <= split || f.size() < 2)
      throw std::runtime_error(manifest + ": a line without its fields");
    pages.push_back({f[0], corpus + "/" + f[1], f[split]});
  }
  return pages;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteTables(const CorpusPage& page) {
  nimbrell::GridParseSettings settings;
  settings.keepMarkup = true;
  const std::string bytes = ReadWhole(page.path);
  nimbrell::GridPage grid(nimbrell::PagePieces(bytes), settings);
  // The bounds of a run by default, as the converter reads the page.
  const std::int64_t slots = nimbrell::RunOptions().maxGridCells;
  const nimbrell::GridBounds bounds{slots, nimbrell::PageSpannedText(bytes.size(), slots)};
  int number = 0;
  while (nimbrell::GridTable* table = grid.NextTable(bounds)) {
    const nimbrell::TableFeatures features = nimbrell::ReadTableFeatures(*table);
    std::cout << page.id << ',' << page.split << ',' << ++number;
    char value[32];
    for (const float f : features) {
      std::snprintf(value, sizeof value, ",%.9g", static_cast<double>(f));
      std::cout << value;
    }
    std::cout << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: nimbrell-table-features CORPUS_FOLDER\n";
    return 2;
  }
  try {
    const std::vector<CorpusPage> pages = ReadManifest(argv[1]);
    std::cout << "page,split,table";
    for (const std::string_view name : nimbrell::TableFeatureNames()) std::cout << ',' << name;
    std::cout << '\n';
    for (const CorpusPage& page : pages) WriteTables(page);
  } catch (const std::exception& e) {
    std::cerr << "nimbrell-table-features: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
