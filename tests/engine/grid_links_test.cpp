// The links of the grid's cells: which a elements give them, and how their
// hrefs are resolved against the page's base and location.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid_tables.h"
#include "grid_reading.h"
#include "nimbrell/convert.h"
#include "recording_view.h"
#include "run/page_location.h"

namespace nimbrell {
namespace {

using test_support::ReadGridTables;
using test_support::TempDir;
using test_support::WriteFile;

// The links of the page's last table (the outermost, when tables nest):
// rows split by ";", slots by "|", a slot's links by " ".
std::string LinksOfLastTable(std::string_view page, const GridParseSettings& settings) {
  std::string text;
  std::vector<std::string_view> fields;
  ReadGridTables(
      page,
      [&](GridTable& table) {
        text.clear();
        while (table.NextRow(fields)) {
          if (!text.empty()) text += ";";
          for (std::int64_t c = 0; c < table.Width(); ++c) {
            if (c > 0) text += "|";
            std::string_view separator;
            for (const std::string& link : table.Links(c)) {
              text += separator;
              text += link;
              separator = " ";
            }
          }
        }
      },
      RunOptions().maxGridCells, settings);
  return text;
}

GridParseSettings WithLinks(std::string pageLocation) {
  GridParseSettings settings;
  settings.keepLinks = true;
  settings.pageLocation = std::move(pageLocation);
  return settings;
}

TEST(GridLinks, CellsGiveTheirResolvedHrefs) {
  const std::string web = "https://h.example/a/b/page.html";
  struct Case {
    const char* what;
    std::string page;
    std::string location;
    std::string links;
  };
  const Case cases[] = {
      {"relative", "<table><td><a href=x.html>x</a></table>", web, "https://h.example/a/b/x.html"},
      {"up a folder", "<table><td><a href=../x>x</a></table>", web, "https://h.example/a/x"},
      {"fragment only", "<table><td><a href=#top>x</a></table>", web, web + "#top"},
      {"base relative to the page", "<base href=../c/><table><td><a href=x>x</a></table>", web,
       "https://h.example/a/c/x"},
      {"the first base with an href",
       "<base target=_top><table><td><a href=x>x</a></table><base href=https://o.example/d/>"
       "<base href=https://p.example/>",
       web, "https://o.example/d/x"},
      {"base without href", "<base target=_top><table><td><a href=x>x</a></table>", web,
       "https://h.example/a/b/x"},
      {"javascript", "<table><td><a href='javascript:go(1)'>x</a></table>", web,
       "javascript:go(1)"},
      {"mailto", "<table><td><a href=mailto:me@h.example>x</a></table>", web,
       "mailto:me@h.example"},
      {"refused by the URL parser", "<table><td><a href='http://h.example:99999/'>x</a></table>",
       web, "http://h.example:99999/"},
      {"surrounding whitespace", "<table><td><a href=' \t\nx.html\f\r '>x</a></table>", web,
       "https://h.example/a/b/x.html"},
      {"two links, one without href",
       "<table><td><a href=1>1</a> <a name=n>n</a> <b><a href=2>2</a></b></table>", web,
       "https://h.example/a/b/1 https://h.example/a/b/2"},
      {"a spanned cell in every slot it covers",
       "<table><tr><td colspan=2 rowspan=2><a href=s>s</a><td>x<tr><td>y</table>", web,
       "https://h.example/a/b/s|https://h.example/a/b/s|;https://h.example/a/b/s|"
       "https://h.example/a/b/s|"},
      {"a cell growing to the end of its group",
       "<table><tr><td rowspan=0><a href=g>g</a><td>1<tr><td>2</table>", web,
       "https://h.example/a/b/g|;https://h.example/a/b/g|"},
      {"a nested table's links are its own",
       "<table><td><a href=o>o</a><table><td><a href=i>i</a></table></table>", web,
       "https://h.example/a/b/o"},
      {"a template and svg hold none, noscript does",
       "<table><td><template><a href=t>t</a></template><noscript><a href=n>n</a></noscript>"
       "<svg><a href=s></a></svg></table>",
       web, "https://h.example/a/b/n"},
      {"a file page", "<table><td><a href='sub/y z.html'>y</a></table>",
       "file:///home/u/dir/page.html", "file:///home/u/dir/sub/y%20z.html"},
      {"no location keeps relative hrefs", "<table><td><a href=' ../x '>x</a></table>", "", "../x"},
      {"no location, an absolute base",
       "<base href=https://o.example/><table><td><a href=x>x</a></table>", "",
       "https://o.example/x"},
      {"no location, a relative base", "<base href=/d/><table><td><a href=x>x</a></table>", "",
       "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinksOfLastTable(c.page, WithLinks(c.location)), c.links) << c.what;
  }
}

TEST(GridLinks, PagesReadWithoutLinksHaveNone) {
  GridParseSettings settings = WithLinks("https://h.example/");
  settings.keepLinks = false;
  EXPECT_EQ(LinksOfLastTable("<table><tr><td><a href=x>x</a><td rowspan=2><a href=y>y</a>"
                             "<tr><td><a href=z>z</a></table>",
                             settings),
            "|;|");
}

class NamedPage final : public PageReader {
 public:
  std::string Name() const override { return "https://h.example/p.html"; }
  std::string BaseName() const override { return "p"; }
  void Read(const std::function<void(std::string_view)>& /*take*/,
            const std::function<bool()>& /*goOn*/) override {}
  std::string TransportEncoding() const override { return {}; }
};

TEST(PageLocation, IsTheReadersNameOrTheFilesUrl) {
  TempDir dir;
  const std::string folder = dir.str();
  NamedPage page;
  struct Case {
    std::string inputFile;
    const PageReader* page;
    std::string location;
  };
  const Case cases[] = {
      {"https://h.example/p.html", &page, "https://h.example/p.html"},
      {std::string(kStandardInputName), nullptr, ""},
      {folder + "/a b#1%.html", nullptr, "file://" + folder + "/a%20b%231%25.html"},
      {folder + "/x/../p.html", nullptr, "file://" + folder + "/p.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(PageLocation(c.inputFile, c.page), c.location);
}

// A file's relative links lead into its own folder.
TEST(PageLocation, ResolvesAFilesLinksAgainstItsFolder) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "pages");
  const std::string file = (dir.path() / "pages" / "index.html").string();
  const std::string page = "<table><td><a href=../data/x.csv>x</a> <a href=y.html>y</a></table>";
  WriteFile(file, page);
  EXPECT_EQ(LinksOfLastTable(page, WithLinks(PageLocation(file, nullptr))),
            "file://" + dir.str() + "/data/x.csv file://" + dir.str() + "/pages/y.html");
}

}  // namespace
}  // namespace nimbrell
