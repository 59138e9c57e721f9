// nimbrell-convert: writes every table of an HTML file to a text file of its
// own, from scripts and terminals.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_run.h"
#include "terminal_view.h"

namespace {

using nimbrell::SeparatorMode;

constexpr const char* kUsage =
    "Usage: nimbrell-convert [-s tab|comma|quote-all|quote-alpha] [--output-dir DIR] FILE...\n";

constexpr const char* kHelp =
    "Writes every table of each HTML FILE to a text file of its own: one line per\n"
    "table row, items separated by a TAB or a comma, nested tables cut out\n"
    "innermost first. The files are named after FILE and the table's number\n"
    "(page.html gives page01.txt, page02.txt, ...). Each table's entry (rows,\n"
    "columns, output file, caption) is printed on standard output.\n"
    "\n"
    "Options:\n"
    "  -s, --separator STYLE  tab (the default): items separated by a TAB\n"
    "                         comma: items separated by a comma\n"
    "                         quote-all: by a comma, every item in double quotes\n"
    "                         quote-alpha: by a comma, items with letters in quotes\n"
    "  -o, --output-dir DIR   where the files go (default: each FILE's directory);\n"
    "                         a missing DIR is created, one level\n"
    "  -h, --help             this text\n"
    "  -V, --version          the version\n"
    "\n"
    "Exit status: 0 when every file was converted, 1 when any failed, 2 for a\n"
    "usage error.\n";

struct Options {
  SeparatorMode mode = SeparatorMode::Tab;
  std::optional<std::string> outputDir;
  std::vector<std::string> files;
};

std::optional<SeparatorMode> ParseMode(std::string_view name) {
  if (name == "tab") return SeparatorMode::Tab;
  if (name == "comma") return SeparatorMode::Comma;
  if (name == "quote-all") return SeparatorMode::CommaAllQuote;
  if (name == "quote-alpha") return SeparatorMode::CommaAlphaQuote;
  return std::nullopt;
}

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "nimbrell-convert: %s\n%sTry 'nimbrell-convert --help'.\n",
               problem.c_str(), kUsage);
  return 2;
}

// Parses the arguments; returns an exit status when the program should end.
std::optional<int> ParseArguments(int argc, char** argv, Options& options) {
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "-V" || arg == "--version") {
      std::printf("nimbrell-convert %s\n", NIMBRELL_VERSION);
      return 0;
    }
    // Options with a value: "-s X", "--separator X", "--separator=X", "-sX".
    auto takeValue = [&](std::string_view shortName,
                         std::string_view longName) -> std::optional<std::string> {
      if (arg == shortName || arg == longName) {
        if (i + 1 >= argc) return std::nullopt;
        return std::string(argv[++i]);
      }
      if (arg.size() > longName.size() && arg.substr(0, longName.size() + 1) == std::string(longName) + "=") {
        return std::string(arg.substr(longName.size() + 1));
      }
      if (arg.size() > 2 && arg.substr(0, 2) == shortName) return std::string(arg.substr(2));
      return std::nullopt;
    };
    if (arg.substr(0, 2) == "-s" || arg.substr(0, 11) == "--separator") {
      const auto value = takeValue("-s", "--separator");
      if (!value) return UsageError("option '" + std::string(arg) + "' needs a value");
      const auto mode = ParseMode(*value);
      if (!mode) return UsageError("unknown separator style '" + *value + "'");
      options.mode = *mode;
      continue;
    }
    if (arg.substr(0, 2) == "-o" || arg.substr(0, 12) == "--output-dir") {
      const auto value = takeValue("-o", "--output-dir");
      if (!value) return UsageError("option '" + std::string(arg) + "' needs a value");
      options.outputDir = *value;
      continue;
    }
    return UsageError("unknown option '" + std::string(arg) + "'");
  }
  if (options.files.empty()) return UsageError("no FILE given");
  return std::nullopt;
}

// A file's own directory: what stands before its last "/", or "." for a
// name without one.
std::string DirectoryOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const auto status = ParseArguments(argc, argv, options)) return *status;

  const bool progress = isatty(STDERR_FILENO) == 1;
  int status = 0;
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const std::string& file = options.files[i];
    if (options.files.size() > 1) {
      std::printf("%s==> %s <==\n", i == 0 ? "" : "\n", file.c_str());
    }
    nimbrell::TerminalView view(options.mode, stdout, stderr, progress);
    const auto outcome = nimbrell::ConvertDocument(
        file, options.outputDir ? *options.outputDir : DirectoryOf(file), view);
    view.Finish();
    if (outcome != nimbrell::RunOutcome::Finished) status = 1;
  }
  if (std::fflush(stdout) != 0) status = 1;
  return status;
}
