// nimbrell-convert: writes every table of an HTML file to a text file of its
// own, from scripts and terminals.
#include <getopt.h>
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

// The options, long and short. A new option is one row here, its letter in
// kShortOptions when it has a short name, and its case in TakeOption; a long
// option without a short name reports a value above any letter.
constexpr option kLongOptions[] = {
    {"separator", required_argument, nullptr, 's'},
    {"output-dir", required_argument, nullptr, 'o'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
// "-": FILEs are reported in their place among the options (as 1), so that
// options may follow them whatever POSIXLY_CORRECT says. ":": getopt_long
// prints nothing itself and reports a missing value as ':'.
constexpr const char* kShortOptions = "-:s:o:hV";

// Takes one option getopt_long found (1: a FILE); returns an exit status
// when the program should end.
std::optional<int> TakeOption(int letter, const char* value, Options& options) {
  switch (letter) {
    case 1:
      options.files.emplace_back(value);
      break;
    case 's':
      if (const auto mode = ParseMode(value)) {
        options.mode = *mode;
        break;
      }
      return UsageError("unknown separator style '" + std::string(value) + "'");
    case 'o':
      options.outputDir = value;
      break;
    case 'h':
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    case 'V':
      std::printf("nimbrell-convert %s\n", NIMBRELL_VERSION);
      return 0;
  }
  return std::nullopt;
}

// The option a message is about, as it was written: a long one whole (with
// its "=value"), a short one by its letter. getopt_long stays on an argument
// while it holds more short options ("-xz"), so only a long option leaves
// it behind.
std::string OptionText(char** argv, int examined) {
  if (optind > examined && std::strncmp(argv[optind - 1], "--", 2) == 0) return argv[optind - 1];
  return std::string{'-', static_cast<char>(optopt)};
}

// Parses the arguments; returns an exit status when the program should end.
// getopt_long also takes "--separator=X", "-sX" and an unambiguous start of a
// long option's name ("--sep X"); "--" ends the options.
std::optional<int> ParseArguments(int argc, char** argv, Options& options) {
  opterr = 0;
  for (;;) {
    const int examined = optind;
    const int letter = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (letter == -1) break;
    if (letter == ':') {
      return UsageError("option '" + OptionText(argv, examined) + "' needs a value");
    }
    if (letter == '?') return UsageError("unknown option '" + OptionText(argv, examined) + "'");
    if (const auto status = TakeOption(letter, optarg, options)) return status;
  }
  for (int i = optind; i < argc; ++i) options.files.emplace_back(argv[i]);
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
