// Fuzzes the grid reading of a page, in every separator style, without files.
//
// Properties:
// - any bytes give a finished reading, never a failure, unless the parse
//   needs more than its memory budget;
// - the parser handed the page in pieces (of a size the input's last byte
//   chooses) gives the tables of the parse of the whole page at once, the
//   page read as it declares itself or in an encoding the byte before
//   chooses;
// - the page decoded in an encoding the last bytes choose, by a decoder
//   with an output buffer of 1 to 8192 code points handed pieces of 1 to
//   8192 bytes, gives the text of the decoder's usual steps; in a
//   single-byte encoding, one character for every byte;
// - every field and every caption is well-formed UTF-8 without controls,
//   without blanks at either end and without two blanks in a row;
// - every row of a table has Width() fields, and the rows given hold no more
//   slots than the table was read with;
// - every table's file, read back by the rules of its style (RFC 4180 for
//   the comma styles, as CSV readers read it: an empty line is no record;
//   for TAB, fields split at TAB, a field quoted only when it begins with a
//   quote, every line a record), gives back exactly its rows and fields,
//   rows of one empty field included;
// - the page's tables written as one JSON document, through the run's own
//   output into a temporary folder, make a document that parses, with a
//   table for every table the source wrote, each of its rows and columns.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encoding_labels.h"
#include "grid/encoding_decoder.h"
#include "grid/grid_table_source.h"
#include "grid/grid_tables.h"
#include "grid_reading.h"
#include "output/json_output.h"
#include "properties.h"
#include "recording_view.h"
#include "table/run_failure.h"
#include "table/table_writer.h"
#include "text/text.h"

namespace {

using namespace nimbrell;
using fuzz::Require;
using test_support::GridLine;
using test_support::GridTablesText;
using test_support::ReadGridTables;

bool IsCleanText(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  for (; p < end;) {
    const std::size_t length = WellFormedUtf8Length(p, end);
    if (length == 0 || *p < 0x20 || *p == 0x7F) return false;
    p += length;
  }
  return text.empty() ||
         (text.front() != ' ' && text.back() != ' ' && text.find("  ") == std::string_view::npos);
}

// Each table is read with a small bound, so that spans cost little time.
constexpr std::int64_t kMaxSlots = 1 << 16;

using Records = std::vector<std::vector<std::string>>;

// Reads a file of grid lines back, as a reader of its style does (see the
// properties above); a file that such a reader would choke on violates them.
class FileReader {
 public:
  explicit FileReader(SeparatorMode mode) : mode_(mode) {}

  Records Read(std::string_view file) {
    for (std::size_t i = 0; i < file.size(); ++i) {
      const char c = file[i];
      if (quoted_) {
        if (c != '"') {
          Append(c);
        } else if (i + 1 < file.size() && file[i + 1] == '"') {
          Append('"');
          ++i;
        } else {
          quoted_ = false;
          closed_ = true;
        }
      } else if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n') {
        EndRecord();
        ++i;
      } else if (c == Separator()) {
        record_.emplace_back();
        closed_ = false;
        lineEmpty_ = false;
      } else if (c == '"' && record_.back().empty() && !closed_) {
        quoted_ = true;
        lineEmpty_ = false;
      } else {
        Require(mode_ == SeparatorMode::Tab || c != '"',
                "a quote in CSV only stands around a field", file);
        Append(c);
      }
    }
    Require(!quoted_, "every quoted field is closed", file);
    Require(lineEmpty_, "the file ends at a line end", file);
    return std::move(records_);
  }

 private:
  char Separator() const { return mode_ == SeparatorMode::Tab ? '\t' : ','; }

  void Append(char c) {
    Require(!closed_, "a closing quote ends its field");
    record_.back().push_back(c);
    lineEmpty_ = false;
  }

  void EndRecord() {
    if (!lineEmpty_ || mode_ == SeparatorMode::Tab) records_.push_back(std::move(record_));
    record_.assign(1, std::string());
    closed_ = false;
    lineEmpty_ = true;
  }

  const SeparatorMode mode_;
  Records records_;
  std::vector<std::string> record_{std::string()};
  bool quoted_ = false;
  bool closed_ = false;  // the field in hand was quoted and is closed
  bool lineEmpty_ = true;
};

// What a reader of the style should get back for a row.
void ExpectRow(Records& expected, const std::vector<std::string_view>& fields, SeparatorMode mode) {
  if (fields.empty()) {
    // Nothing marks a row without fields: a CSV reader skips its empty
    // line, a TSV reader sees one empty field.
    if (mode == SeparatorMode::Tab) expected.emplace_back(1);
    return;
  }
  expected.emplace_back(fields.begin(), fields.end());
}

void CheckStyle(std::string_view page, SeparatorMode mode) {
  std::vector<std::string_view> fields;
  ReadGridTables(
      page,
      [&](GridTable& table) {
        Require(IsCleanText(table.Caption()), "the caption is clean text", table.Caption());
        std::string file;
        Records expected;
        std::int64_t rows = 0;
        while (table.NextRow(fields)) {
          ++rows;
          Require(static_cast<std::int64_t>(fields.size()) == table.Width(),
                  "every row has the table's width");
          for (std::string_view field : fields) {
            Require(IsCleanText(field), "every field is clean text", field);
          }
          const std::string line = GridLine(fields, mode);
          Require(line.find_first_of("\r\n") == std::string::npos, "a line holds no line end",
                  line);
          file += line + "\r\n";
          ExpectRow(expected, fields, mode);
        }
        Require(table.Width() == 0 || rows <= kMaxSlots / table.Width(),
                "the rows given fit the bound");
        Require(FileReader(mode).Read(file) == expected, "the file reads back as its rows", file);
      },
      kMaxSlots);
}

// The label of an encoding the page's bytes choose.
const test_support::EncodingLabel& ChosenEncoding(unsigned char choice) {
  constexpr std::size_t kCount = std::size(test_support::kEncodingLabels);
  return test_support::kEncodingLabels[choice % kCount];
}

// The page's tables, read in the encoding (none: as the page declares it).
std::string TablesText(std::string_view page, std::size_t pieceBytes, std::string_view encoding) {
  GridPage grid{PagePieces(page), {.pieceBytes = pieceBytes}, encoding};
  return GridTablesText(grid);
}

// Pieces of 1 to 256 bytes: every boundary a token, a character reference,
// a UTF-8 character or a CR LF can be cut at, and more than one to a token.
void CheckPieces(std::string_view page) {
  if (page.empty()) return;
  const std::size_t piece = 1 + static_cast<unsigned char>(page.back());
  const unsigned char choice = page.size() > 1 ? static_cast<unsigned char>(page[page.size() - 2]) : 0;
  for (std::string_view encoding : {std::string_view(), ChosenEncoding(choice).label}) {
    const std::string whole = TablesText(page, page.size(), encoding);
    // Partial tokens kept between pieces take a little more memory.
    std::string inPieces;
    try {
      inPieces = TablesText(page, piece, encoding);
    } catch (const MemoryBudgetFailure&) {
      return;
    }
    Require(inPieces == whole, "the page in pieces gives the tables of the whole page",
            std::string(encoding) + ", " + std::to_string(piece) + "-byte pieces give:\n" +
                inPieces + "\nthe whole page:\n" + whole);
  }
}

// 1 to 8192, from two of the choices.
std::size_t UpTo8K(fuzz::Choices& choices) {
  const unsigned high = choices.Byte();
  return 1 + ((high << 8) | choices.Byte()) % 8192;
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

void CheckDecoding(std::string_view page) {
  fuzz::Choices choices(reinterpret_cast<const unsigned char*>(page.data()), page.size());
  const test_support::EncodingLabel& chosen = ChosenEncoding(choices.Byte());
  const lxb_encoding_data_t* encoding = EncodingByLabel(chosen.label);
  Require(encoding != nullptr, "every label names an encoding", chosen.label);
  const DecodeSteps steps{.bufferCodePoints = UpTo8K(choices), .pieceBytes = UpTo8K(choices)};
  const std::string usual = DecodeInEncoding(*encoding, page);
  const std::string stepped = DecodeInEncoding(*encoding, page, steps);
  Require(stepped == usual, "the text is the same whatever the decoder's buffer and pieces",
          std::string(chosen.label) + " in a buffer of " + std::to_string(steps.bufferCodePoints) +
              ", pieces of " + std::to_string(steps.pieceBytes) + ": " + stepped);
  Require(!chosen.singleByte || CharacterCount(usual) == page.size(),
          "a single-byte encoding gives a character for every byte",
          std::string(chosen.label) + ": " + usual);
}

// The page's tables through a run's source, writer and JSON output into
// the folder; tables: how many the source wrote.
void WriteJson(std::string_view page, const std::string& folder, std::int64_t& tables) {
  test_support::RecordingView view(SeparatorMode::Comma);
  GridTableSource source(SeparatorMode::Comma, kMaxSlots);
  source.BeginInput(page.size());
  source.TakeInput(page);
  source.EndInput();
  TableWriter writer(view, std::make_unique<JsonOutput>(OutputPlace{
                               .outDir = folder + "/",
                               .baseName = "page",
                               .page = "page.html",
                               .inputs = {},
                               .claims = {},
                           }));
  for (tables = 0; source.WriteNextTable(writer); ++tables) {
  }
  writer.Finish();
}

// The page's tables through a run's source, writer and JSON output, in a
// fresh temporary folder: the document's text, "" when none was written;
// tables: how many the source wrote.
std::string JsonDocument(std::string_view page, std::int64_t& tables) {
  std::string folder = (std::filesystem::temp_directory_path() / "fuzz-grid-XXXXXX").string();
  Require(mkdtemp(folder.data()) != nullptr, "a temporary folder can be made", folder);
  try {
    WriteJson(page, folder, tables);
  } catch (...) {
    std::filesystem::remove_all(folder);
    throw;
  }
  std::ifstream in(folder + "/page.json", std::ios::binary);
  std::string document(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove_all(folder);
  return document;
}

// The JSON document of the page's tables parses and holds them all.
void CheckJson(std::string_view page) {
  std::int64_t tables = 0;
  const std::string document = JsonDocument(page, tables);
  Require(document.empty() == (tables == 0), "a document is written when a table is");
  if (tables == 0) return;
  Require(nlohmann::json::accept(document), "the JSON document parses", document);
  const nlohmann::json parsed = nlohmann::json::parse(document);
  Require(parsed.at("tables").size() == static_cast<std::size_t>(tables),
          "the document holds every table written", document);
  for (const nlohmann::json& table : parsed.at("tables")) {
    const nlohmann::json& cells = table.at("cells");
    Require(cells.size() == table.at("rows").get<std::size_t>(), "a table holds its rows",
            document);
    for (const nlohmann::json& row : cells) {
      Require(row.size() == table.at("columns").get<std::size_t>(), "a row holds its columns",
              document);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  try {
    for (SeparatorMode mode : {SeparatorMode::Tab, SeparatorMode::Comma,
                               SeparatorMode::CommaAllQuote, SeparatorMode::CommaAlphaQuote}) {
      CheckStyle(page, mode);
    }
    CheckPieces(page);
    CheckDecoding(page);
    CheckJson(page);
  } catch (const MemoryBudgetFailure&) {
    // A page built to make the parser copy elements over and over.
  } catch (const RunFailure& failure) {
    fuzz::Violated("any bytes give a finished reading", failure.what());
  }
  return 0;
}
