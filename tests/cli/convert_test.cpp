// End-to-end tests of the nimbrell-convert program.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = NIMBRELL_FIXTURES;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Result {
  int status;
  std::string out;
  std::string err;
};

class ConvertProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("nimbrell-cli-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the converter with the arguments (each single-quoted for the shell).
  Result Run(const std::vector<std::string>& args) {
    std::string command = std::string("'") + NIMBRELL_CONVERT + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() +
               "' </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(dir_ / "stdout"), Read(dir_ / "stderr")};
  }

  fs::path dir_;
};

TEST_F(ConvertProgram, ConvertsAFileAndPrintsEachTablesEntry) {
  const Result result = Run({"--output-dir", (dir_ / "out").string(), kFixtures + "/nested.html"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "     1     1 - nested01.txt = B\n     1     2 - nested02.txt = A\n"
            "     1     1 - nested03.txt = C\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Read(dir_ / "out" / "nested02.txt"), "A\t\r\n");
}

// The fixture pair: fruit.expected/STYLE/ holds, for each separator style,
// the files the fruit page gives and "entries", what is printed for them.
TEST_F(ConvertProgram, SeparatorStyles) {
  int styles = 0;
  for (const auto& styleDir : fs::directory_iterator(kFixtures + "/fruit.expected")) {
    const std::string style = styleDir.path().filename();
    SCOPED_TRACE(style);
    ++styles;
    const fs::path out = dir_ / style;
    fs::create_directory(out);
    const Result result = Run({"-s", style, "-o", out.string(), kFixtures + "/fruit.html"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    std::size_t files = 0;
    for (const auto& expected : fs::directory_iterator(styleDir)) {
      const std::string name = expected.path().filename();
      if (name == "entries") continue;
      ++files;
      EXPECT_EQ(Read(out / name), Read(expected.path())) << name;
    }
    EXPECT_EQ(result.out, Read(styleDir.path() / "entries"));
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(out), {})), files);
  }
  EXPECT_EQ(styles, 4);
}

// The ways of writing the same two options, before or after the FILE.
TEST_F(ConvertProgram, OptionsInEveryWrittenForm) {
  const std::string page = kFixtures + "/fruit.html";
  const std::string out = dir_.string();
  const std::vector<std::string> forms[] = {
      {"--separator", "comma", "--output-dir", out, page},
      {"--separator=comma", "--output-dir=" + out, page},
      {"-scomma", "-o" + out, page},
      {page, "-s", "comma", "-o", out},
      {"--sep", "comma", "-o", out, "--", page},
  };
  for (const std::vector<std::string>& args : forms) {
    fs::remove(dir_ / "fruit01.txt");
    const Result result = Run(args);
    EXPECT_EQ(result.status, 0) << args[0];
    EXPECT_EQ(Read(dir_ / "fruit01.txt"),
              "Fruit prices\r\nName,Price,Stock\r\nApple,n/a\t\r\n,0.50,12\r\n")
        << args[0];
  }
}

TEST_F(ConvertProgram, WritesBesideTheInputByDefault) {
  fs::copy_file(kFixtures + "/fruit.html", dir_ / "fruit.html");
  const Result result = Run({(dir_ / "fruit.html").string()});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "fruit01.txt"));
}

TEST_F(ConvertProgram, SeveralFilesGoOnAfterAFailure) {
  const std::string missing = (dir_ / "missing.html").string();
  const Result result =
      Run({"-o", dir_.string(), kFixtures + "/fruit.html", missing, kFixtures + "/nested.html"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "==> " + kFixtures + "/fruit.html <==\n" +
                            "     3     3 - fruit01.txt = Fruit prices\n\n==> " + missing +
                            " <==\n\n==> " + kFixtures + "/nested.html <==\n" +
                            "     1     1 - nested01.txt = B\n     1     2 - nested02.txt = A\n"
                            "     1     1 - nested03.txt = C\n");
  EXPECT_EQ(result.err, "Go error File not found: " + missing +
                            "\n Table # =  0\n Row text = \n Cell text = \n");
}

TEST_F(ConvertProgram, AFailureKeepsTheEntriesPrintedBeforeIt) {
  std::ofstream(dir_ / "page.html") << "<table><tr><td>one</td></tr></table><table><tr><td>two</td></tr></table>";
  fs::create_directory(dir_ / "page02.txt");
  const Result result = Run({(dir_ / "page.html").string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "     1     1 - page01.txt = one\n");
  EXPECT_NE(result.err.find("Go error Is a directory: "), std::string::npos);
  EXPECT_NE(result.err.find("\n Table # =  2\n"), std::string::npos);
}

TEST_F(ConvertProgram, UsageErrorsHelpAndVersion) {
  const struct {
    std::vector<std::string> args;
    std::string problem;  // the first line of standard error
  } kUsageErrors[] = {
      {{}, "no FILE given"},
      {{"-s", "semicolon", "x.html"}, "unknown separator style 'semicolon'"},
      {{"--separator=", "x.html"}, "unknown separator style ''"},
      {{"--bogus", "x.html"}, "unknown option '--bogus'"},
      {{"--separatorx", "tab", "x.html"}, "unknown option '--separatorx'"},
      {{"--help=3"}, "unknown option '--help=3'"},
      {{"x.html", "-q"}, "unknown option '-q'"},
      {{"-s"}, "option '-s' needs a value"},
      {{"x.html", "--output-dir"}, "option '--output-dir' needs a value"},
  };
  for (const auto& [args, problem] : kUsageErrors) {
    const Result result = Run(args);
    EXPECT_EQ(result.status, 2) << problem;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "nimbrell-convert: " + problem);
    EXPECT_NE(result.err.find("Usage: nimbrell-convert"), std::string::npos);
    EXPECT_EQ(result.out, "");
  }
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("quote-alpha"), std::string::npos);
  const Result version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "nimbrell-convert 2.1.49\n");
}

}  // namespace
