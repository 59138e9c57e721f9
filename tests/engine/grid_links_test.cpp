// The links of the grid's cells: which a elements give them, and how their
// hrefs are resolved against the page's base and location.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "delimited_records.h"
#include "grid/grid_tables.h"
#include "grid/link_resolver.h"
#include "grid_reading.h"
#include "nimbrell/convert.h"
#include "recording_view.h"
#include "run/page_location.h"

namespace nimbrell {
namespace {

using test_support::DelimitedRecords;
using test_support::ReadFile;
using test_support::ReadGridTables;
using test_support::RecordingView;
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

// Links as a browser parses, resolves and serializes them: each expected
// URL is the URL Standard's.
TEST(LinkResolver, ParsesResolvesAndSerializesAsTheUrlStandard) {
  const std::string web = "https://h.example/a/b/page.html";
  const std::string file = "file:///home/u/dir/page.html";
  const struct {
    std::string href;
    std::string base;
    std::string url;
  } kCases[] = {
      // Tabs and line breaks are dropped wherever they stand.
      {"x\t.h\ntml\r", web, "https://h.example/a/b/x.html"},
      {" \t\nx.html\f\r ", web, "https://h.example/a/b/x.html"},
      {"http://h\n.example:99999/\t", web, "http://h.example:99999/"},  // refused, yet stripped
      // A file page keeps queries, and its host is the empty one.
      {"x.php?id=5", file, "file:///home/u/dir/x.php?id=5"},
      {"?id=5", file, "file:///home/u/dir/page.html?id=5"},
      {"/", file, "file:///"},
      {"//host/x", file, "file://host/x"},
      {"//Host.Example/x", web, "https://host.example/x"},
      // What a path, a query or a fragment cannot hold is percent-encoded.
      {"a<b>c d\xC3\xA9.html", web, "https://h.example/a/b/a%3Cb%3Ec%20d%C3%A9.html"},
      {"?q=<x> \xC3\xA9'", web, "https://h.example/a/b/page.html?q=%3Cx%3E%20%C3%A9%27"},
      {"#f<g> \xC3\xA9", web, "https://h.example/a/b/page.html#f%3Cg%3E%20%C3%A9"},
      {"sub/y z.html", file, "file:///home/u/dir/sub/y%20z.html"},
      // A backslash is a slash in a special URL.
      {"\\x\\y.html", web, "https://h.example/x/y.html"},
      {"..\\c", web, "https://h.example/a/c"},
      // Hosts lower-cased (and made ASCII), default ports dropped, escapes
      // kept as written.
      {"HTTP://H.EXAMPLE:80/A", web, "http://h.example/A"},
      {"https://H.Example:443/%2f%Aa", web, "https://h.example/%2f%Aa"},
      {"https://h.example:8443", web, "https://h.example:8443/"},
      {"http://B\xC3\xBC"
       "cher.example/",
       web, "http://xn--bcher-kva.example/"},
      {"%2e%2E/x", web, "https://h.example/a/x"},
      // The page itself, without its fragment.
      {"", "https://h.example/p?q#f", "https://h.example/p?q"},
      {"#top", "https://h.example/p?q", "https://h.example/p?q#top"},
      // Opaque and refused links stay as the parser leaves them.
      {"javascript:go(1)", web, "javascript:go(1)"},
      {"MailTo:Me@H.example", web, "mailto:Me@H.example"},
      {"http://h.example:99999/", web, "http://h.example:99999/"},
      // Without a base: an absolute link serialized, a relative one as written.
      {"HTTPS://O.Example", "", "https://o.example/"},
      {" ../x\n", "", "../x"},
  };
  for (const auto& c : kCases) EXPECT_EQ(LinkResolver(c.base).Resolve(c.href), c.url) << c.href;
}

// The first base href, resolved against the page's location; one that does
// not parse, or is a data: or javascript: URL, leaves the location the base.
TEST(LinkResolver, ThePagesBaseIsItsBaseHrefOrElseItsLocation) {
  const std::string web = "https://h.example/a/p.html";
  const struct {
    std::string location;
    std::optional<std::string> baseHref;
    std::string base;
  } kCases[] = {
      {web, std::nullopt, web},
      {web, "../c/", "https://h.example/c/"},
      {web, "\\\\O.Example:443\\d", "https://o.example/d"},
      {web, "http://x.example:99999/", web},
      {web, "javascript:void(0)", web},
      {web, "data:text/html,x", web},
      {"", "HTTPS://O.Example", "https://o.example/"},
      {"", "/d/", ""},
  };
  for (const auto& c : kCases) {
    const std::optional<std::string_view> baseHref =
        c.baseHref ? std::optional<std::string_view>(*c.baseHref) : std::nullopt;
    EXPECT_EQ(PageBaseUrl(c.location, baseHref), c.base) << c.baseHref.value_or("(none)");
  }
}

// A link that held a TAB or a line break leaves its row whole in every
// style: each file reads back as the table's rows and fields.
TEST(GridLinks, ALinkWithALineBreakKeepsItsRowWhole) {
  const std::string page =
      "<base href=https://h.example/><table>"
      "<tr><td><a href='a&#9;b&#10;c&#13;d.html'>x</a><td>y"
      "<tr><td><a href='http://h&#13;&#10;.example:99999/'>z</a><td>w"
      "<tr><td><a href='&#10;'><img src=i.png></a><td>v</table>";
  for (const SeparatorMode mode : {SeparatorMode::Tab, SeparatorMode::Comma,
                                   SeparatorMode::CommaAllQuote, SeparatorMode::CommaAlphaQuote}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TempDir dir;
    const std::string input = dir.str() + "/page.html";
    WriteFile(input, page);
    RunOptions options;
    options.reading = TableReading::Grid;
    options.keepLinks = true;
    RecordingView view(mode);
    ASSERT_EQ(ConvertDocument(input, dir.str(), view, options), RunOutcome::Finished);
    ASSERT_EQ(view.fileNames.size(), 1u);
    const auto records = DelimitedRecords(ReadFile(dir.path() / view.fileNames[0]), mode);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"x <https://h.example/abcd.html>", "y"}));
    EXPECT_EQ(records[1], (std::vector<std::string>{"z <http://h.example:99999/>", "w"}));
    EXPECT_EQ(records[2], (std::vector<std::string>{"<https://h.example/>", "v"}));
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
  explicit NamedPage(std::string name) : name_(std::move(name)) {}
  std::string Name() const override { return name_; }
  std::string BaseName() const override { return "p"; }
  void Read(const std::function<void(std::string_view)>& /*take*/,
            const std::function<bool()>& /*goOn*/) override {}
  std::string TransportEncoding() const override { return {}; }

 private:
  std::string name_;
};

TEST(PageLocation, IsTheReadersNameOrTheFilesUrl) {
  TempDir dir;
  const std::string folder = dir.str();
  const NamedPage page("https://h.example/p.html");
  const NamedPage unusual("HTTPS://H.Example:443/a b/p.html");
  const NamedPage nowhere("no url");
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
      // What the path's bytes are, not what the URL parser would make of
      // them: a backslash, an escape and a dot escape stay characters of
      // the name.
      {folder + "/a\\b%41%2e%2e.html", nullptr, "file://" + folder + "/a%5Cb%2541%252e%252e.html"},
      {folder + "/q?x=<1> \xC3\xA9[2]|{3}.html", nullptr,
       "file://" + folder + "/q%3Fx=%3C1%3E%20%C3%A9[2]|%7B3%7D.html"},
      {folder + "/t\tn\nr\r.html", nullptr, "file://" + folder + "/t%09n%0Ar%0D.html"},
      {"https://h.example/a b/p.html", &unusual, "https://h.example/a%20b/p.html"},
      {"no url", &nowhere, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageLocation(c.inputFile, c.page), c.location) << c.inputFile;
  }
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
