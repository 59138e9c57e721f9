/*
 * Builds HTML test pages of about a wanted size from a seeded random source, and draws the sizes
 * to ask for. Each write function makes a PageWriter for one page; its Page method writes the head
 * and navigation, then tables and other blocks until the output's byte count reaches the target,
 * and last the foot. Table and BodyRow call each other to nest a table in a cell. Choices come
 * from the one Random passed in, so adding, dropping or reordering a draw can change the rest of
 * the page and the pages after it. The last bytes may still be buffered at the end, so the caller
 * must call Flush and check its result.
 */
#include "realistic_page.h"

#include <array>
#include <string_view>

namespace nimbrell::bench {
namespace {

// Word lists go into the page unescaped, so no entry may hold '<', '&' or "--" (Comment would end
// early). Link also puts these words into a URL, so they stay plain ASCII without blanks. The
// array size must match the list: with too few entries the rest are empty strings that Pick can
// draw.
constexpr std::array<std::string_view, 64> kEnglish = {
    "the",    "of",       "and",       "to",      "a",        "in",      "is",        "that",
    "for",    "it",       "as",        "with",    "be",       "on",      "not",       "this",
    "by",     "are",      "or",        "from",    "package",  "file",    "system",    "user",
    "value",  "option",   "default",   "server",  "version",  "install", "directory", "command",
    "output", "table",    "list",      "each",    "when",     "which",   "can",       "must",
    "should", "new",      "release",   "support", "network",  "service", "example",   "section",
    "manual", "changes",  "following", "written", "settings", "kernel",  "library",   "module",
    "access", "security", "update",    "archive", "mirror",   "source",  "binary",    "format"};

constexpr std::array<std::string_view, 16> kAccented = {
    "café",   "naïve",  "déjà vu", "Größe",  "Zürich", "façade", "señor", "résumé",
    "Ελλάδα", "Москва", "Øresund", "Kraków", "São",    "Åland",  "crème", "fiancée"};

// Phrases of a Japanese or Chinese page, joined without blanks.
constexpr std::array<std::string_view, 20> kCjk = {"第4章",      "インターフェース",
                                                   "設定",       "ファイル",
                                                   "を",         "表示",
                                                   "します",     "データ",
                                                   "の",         "は",
                                                   "パッケージ", "管理",
                                                   "システム",   "で",
                                                   "用户",       "配置",
                                                   "文件",       "网络",
                                                   "服务器",     "说明"};

// Character references in their named, decimal and hexadecimal forms, already escaped and written
// as they stand.
constexpr std::array<std::string_view, 12> kEntities = {
    "&amp;",  "&eacute;", "&#64;", "&nbsp;", "&mdash;",  "&rsquo;",
    "&quot;", "&lt;",     "&gt;",  "&copy;", "&#x20AC;", "&hellip;"};

// Keeps references to the caller's Output and Random, which must outlive it. The only state of its
// own is cjk_, which Page draws before any text is written because Head and Word depend on it.
class PageWriter {
 public:
  PageWriter(Output& out, Random& random) : out_(out), random_(random) {}

  // tables == 0: a few, by the page's size.
  void Page(std::uint64_t size, int tables) {
    // Sizes are measured from here, so the Output may already hold other bytes.
    const std::uint64_t start = out_.Size();
    cjk_ = random_.Percent(15);
    // The layout table is not counted in `tables`, and the tables inside it still start at depth
    // 1. Foot needs the same flag to close it.
    const bool layoutTable = random_.Percent(10);  // an old page laid out in a table
    Head();
    out_.Put(layoutTable ? "<body>\n<table width=\"100%\" border=\"0\"><tr><td valign=\"top\">\n"
                         : "<body class=\"doc\">\n");
    Navigation();
    // The blocks stop short by the foot's share. The subtraction is unsigned, so size must be at
    // least kFootSize or the end would wrap to a huge value.
    const std::uint64_t end = start + size - kFootSize;
    const bool allTables = tables > 0;  // every one, even past the size asked for
    // One table, one more per full 40,000 bytes, and 0 to 2 by chance: a page of 100,000 bytes
    // gets 3 to 5.
    if (!allTables) tables = 1 + static_cast<int>(size / 40'000) + random_.Below(3);
    int written = 0;
    // Past the end, only tables still owed keep the loop going, and only when the caller gave
    // their number.
    while (out_.Size() < end || (allTables && written < tables)) {
      const std::uint64_t done = out_.Size() - start;
      // Spreads the tables evenly, each due a third of the way into its share of the page. With
      // size 60,000 and 3 tables they fall due at about 6,667, 26,667 and 46,667 bytes.
      // Multiplying both sides avoids a division that would round.
      if (written < tables && done * tables >= size * written + size / 3) {
        // The output may already be past the end when a table is owed, and the unsigned difference
        // would wrap; a room of 0 rules out a long table.
        Table(1, out_.Size() < end ? end - out_.Size() : 0);
        ++written;
      } else {
        Block();
      }
    }
    Foot(layoutTable);
  }

 private:
  // Foot writes more than this even with a one-digit day and no layout table, which is why a page
  // never ends below the size asked for. Whoever shortens Foot must keep that true.
  static constexpr std::uint64_t kFootSize = 200;  // at most what Foot writes

  void Head() {
    out_.Put("<!DOCTYPE html>\n<html lang=\"");
    out_.Put(cjk_ ? "ja" : "en");
    out_.Put(
        "\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
    Words(3, 8);
    // The script holds bare '<' and '>' as comparisons and selectors, which HTML treats as script
    // text and not as tags.
    out_.Put(
        " &mdash; Handbook</title>\n<link rel=\"stylesheet\" href=\"/css/site.css\">\n"
        "<style>\nbody { font-family: sans-serif; margin: 0 auto; max-width: 60em }\n"
        "table.data td, table.data th { padding: 2px 6px; border: 1px solid #ccc }\n"
        "</style>\n<script>\n"
        "function toggle(id) {\n  var e = document.getElementById(id);\n"
        "  if (e && e.children.length < 3) { e.hidden = !e.hidden; }\n}\n"
        "var rows = document.querySelectorAll(\"table.data > tbody > tr\");\n"
        "for (var i = 0; i < rows.length; i++) { if (i % 2 > 0) rows[i].className = \"odd\"; }\n"
        "</script>\n</head>\n");
  }

  void Navigation() {
    out_.Put(
        "<!-- site header -->\n<div id=\"top\"><a href=\"/\">Home</a> &gt; "
        "<a href=\"/docs/\">Documentation</a> &gt; ");
    Words(2, 4);
    out_.Put("</div>\n<nav>\n<ul>\n");
    const int items = random_.Between(4, 9);
    for (int i = 0; i < items; ++i) {
      out_.Put("  <li><a href=\"#s");
      out_.Number(i + 1);
      out_.Put("\">");
      Words(1, 4);
      out_.Put("</a></li>\n");
    }
    out_.Put("</ul>\n</nav>\n<h1>");
    Words(3, 9);
    out_.Put("</h1>\n");
  }

  void Foot(bool layoutTable) {
    out_.Put(
        "<div class=\"footer\">\n<p>&copy; 2024 Example Project &middot; "
        "write to docs&#64;example.org<br>\nLast changed ");
    out_.Number(random_.Between(1, 28));
    out_.Put(" März 2024 &ndash; <a href=\"/legal\">Imprint</a></p>\n</div>\n");
    if (layoutTable) out_.Put("</td></tr></table>\n");
    out_.Put("<script src=\"/js/site.js\"></script>\n</body>\n</html>\n");
  }

  // --- text ---------------------------------------------------------------

  void Word() {
    const std::uint32_t kind = random_.Below(100);
    // On a cjk_ page this branch takes every draw below 60, so the accented words and numbers
    // below appear only on other pages. There, 4 draws in 100 give an accented word, 3 a number
    // and 93 an English word.
    if (cjk_ && kind < 60) {
      out_.Put(random_.Pick(kCjk));
      out_.Put(random_.Pick(kCjk));
    } else if (kind < 4) {
      out_.Put(random_.Pick(kAccented));
    } else if (kind < 7) {
      out_.Number(random_.Below(10000));
    } else {
      out_.Put(random_.Pick(kEnglish));
    }
  }

  void Words(int least, int most) {
    const int n = random_.Between(least, most);
    for (int i = 0; i < n; ++i) {
      if (i > 0) out_.Put(' ');
      Word();
    }
  }

  // Running text with inline markup and entities, in lines of about ten words.
  void Prose(int words) {
    for (int i = 0; i < words; ++i) {
      if (i > 0) out_.Put(i % 11 == 0 ? '\n' : ' ');
      // 53 of 60 draws give a plain word. A link or inline element counts as one item though it
      // holds up to three words, so the text can be longer than `words`.
      switch (random_.Below(60)) {
        case 0: Link(); break;
        case 1: Inline("<em>", "</em>"); break;
        case 2: Inline("<strong>", "</strong>"); break;
        case 3: Inline("<code>", "</code>"); break;
        case 4:
        case 5: out_.Put(random_.Pick(kEntities)); break;
        case 6: out_.Put("<br>\n"); break;
        default: Word();
      }
    }
    out_.Put('.');
  }

  void Link() {
    out_.Put("<a href=\"https://example.org/docs/");
    out_.Put(random_.Pick(kEnglish));
    out_.Put(".html?id=");
    out_.Number(random_.Below(1000));
    out_.Put("&amp;lang=en\">");
    Words(1, 3);
    out_.Put("</a>");
  }

  void Inline(std::string_view open, std::string_view close) {
    out_.Put(open);
    Words(1, 3);
    out_.Put(close);
  }

  // --- blocks -------------------------------------------------------------

  void Block() {
    switch (random_.Below(20)) {
      case 0:
        out_.Put("<h2 id=\"s");
        // Drawn apart from the numbers Navigation links to, so ids can repeat and a link may have
        // no target.
        out_.Number(random_.Below(100));
        out_.Put("\">");
        Words(2, 6);
        out_.Put("</h2>\n");
        break;
      case 1:
        out_.Put("<h3>");
        Words(2, 5);
        out_.Put("</h3>\n");
        break;
      case 2: List("ul"); break;
      case 3: List("ol"); break;
      case 4: Code(); break;
      case 5: Comment(); break;
      case 6:
        out_.Put("<blockquote><p>");
        Prose(random_.Between(15, 50));
        out_.Put("</p></blockquote>\n");
        break;
      // The remaining 13 of 20 draws, so paragraphs make up most blocks.
      default:
        out_.Put("<p>");
        Prose(random_.Between(20, 120));
        out_.Put("</p>\n");
    }
  }

  void List(std::string_view tag) {
    out_.Put('<');
    out_.Put(tag);
    out_.Put(">\n");
    const int items = random_.Between(2, 8);
    for (int i = 0; i < items; ++i) {
      out_.Put("  <li>");
      Prose(random_.Between(3, 25));
      out_.Put("</li>\n");
    }
    out_.Put("</");
    out_.Put(tag);
    out_.Put(">\n");
  }

  void Code() {
    out_.Put("<pre><code>$ sudo apt-get install ");
    Word();
    out_.Put("\nif [ \"$count\" -lt 10 ] &amp;&amp; [ -d /etc/");
    Word();
    out_.Put(" ]; then\n    echo \"&lt;none&gt;\" &gt; out.txt\nfi\n</code></pre>\n");
  }

  void Comment() {
    if (random_.Percent(20)) {  // markup taken out by an editor, left in the page
      // This table stands inside a comment, so Page does not count it among the tables it owes.
      out_.Put(
          "<!-- old layout:\n<table "
          "class=\"nav\"><tr><td>Menu</td><td>Search</td></tr></table>\n-->\n");
    } else {
      out_.Put("<!-- ");
      Words(2, 6);
      out_.Put(" -->\n");
    }
  }

  // --- tables -------------------------------------------------------------

  // A long table is begun only with `room` for it before the page's foot.
  void Table(int depth, std::uint64_t room) {
    const bool indented = random_.Percent(50);
    const bool omitCellEnds = random_.Percent(10);
    const int columns = depth > 1 ? random_.Between(1, 3) : random_.Between(2, 7);
    // The room test keeps a long table from running far past the page's end; the chance is drawn
    // only when the first two conditions hold.
    const bool longTable = depth == 1 && room > 100'000 && random_.Percent(15);
    const int rows = depth > 1 ? random_.Between(1, 4)
                               : (longTable ? random_.Between(40, 150) : random_.Between(2, 25));
    out_.Put("<table class=\"data\" summary=\"figures &amp; notes\">\n");
    if (random_.Percent(50)) {
      out_.Put(indented ? "  <caption>" : "<caption>");
      Words(2, 7);
      out_.Put("</caption>\n");
    }
    HeaderRow(columns, indented);
    out_.Put(indented ? "  <tbody>\n" : "<tbody>\n");
    // The row whose first cell holds a nested table, or -1, which matches no row. Only depth 1 can
    // get one, so nesting stops at depth 2.
    const int nestAt = depth == 1 && random_.Percent(5) ? random_.Below(rows) : -1;
    for (int r = 0; r < rows; ++r) BodyRow(columns, indented, omitCellEnds, r == nestAt, depth);
    out_.Put(indented ? "  </tbody>\n" : "</tbody>\n");
    if (random_.Percent(10)) {
      out_.Put("<tfoot><tr><td colspan=\"");
      out_.Number(columns);
      out_.Put("\">Total: ");
      // A drawn number, not the sum of any column.
      out_.Number(random_.Below(100000));
      out_.Put("</td></tr></tfoot>\n");
    }
    out_.Put("</table>\n");
  }

  void HeaderRow(int columns, bool indented) {
    out_.Put(indented ? "  <thead>\n    <tr>" : "<thead><tr>");
    for (int c = 0; c < columns; ++c) {
      out_.Put("<th>");
      Words(1, 2);
      out_.Put("</th>");
    }
    out_.Put(indented ? "</tr>\n  </thead>\n" : "</tr></thead>\n");
  }

  void BodyRow(int columns, bool indented, bool omitCellEnds, bool nest, int depth) {
    out_.Put(indented ? "    <tr>\n" : "<tr>");
    for (int c = 0; c < columns;) {
      if (indented) out_.Put("      ");
      int width = 1;
      // A double cell needs a second column left, so the spans of a row add up to exactly
      // `columns`: with 3 columns, the cell at c == 2 is always single.
      if (c + 1 < columns && random_.Percent(8)) {
        width = 2;
        out_.Put("<td colspan=\"2\">");
      } else if (random_.Percent(3)) {
        out_.Put("<td rowspan=\"2\" class=\"note\">");
      } else {
        out_.Put(random_.Percent(10) ? "<td align=\"right\">" : "<td>");
      }
      if (nest && c == 0) {
        out_.Put('\n');
        Table(depth + 1, 0);
      } else {
        Cell();
      }
      // HTML lets the next cell or the row's end close a cell. The choice is made once per table,
      // so its body rows agree.
      if (!omitCellEnds) out_.Put("</td>");
      if (indented) out_.Put('\n');
      c += width;
    }
    out_.Put(indented ? "    </tr>\n" : "</tr>\n");
  }

  void Cell() {
    switch (random_.Below(12)) {
      case 0:
      case 1: out_.Number(random_.Below(1000000)); break;
      case 2:
        // An amount with padded groups: draws of 1234, 56 and 7 give "1234&nbsp;056,07 €".
        out_.Number(random_.Below(10000));
        out_.Put("&nbsp;");
        out_.Number(random_.Below(1000), 3);
        out_.Put(",");
        out_.Number(random_.Below(100), 2);
        out_.Put(" €");
        break;
      case 3:
        Words(1, 2);
        out_.Put(" &amp; ");
        Words(1, 2);
        break;
      case 4: Inline("<a href=\"/packages/item?id=7&amp;v=2\">", "</a>"); break;
      case 5:
        Words(1, 3);
        out_.Put("<br>");
        Words(1, 3);
        break;
      case 6:
        out_.Put("<code>");
        Word();
        out_.Put("-1.2.3</code>");
        break;
      case 7: Prose(random_.Between(5, 25)); break;
      case 8: out_.Put("&mdash;"); break;
      default: Words(1, 4);
    }
  }

  Output& out_;
  Random& random_;
  bool cjk_ = false;
};

}  // namespace

std::uint64_t RealisticPageSize(Random& random) {
  // The product of two even choices leans toward small pages.
  const std::uint64_t span = kLargestPage - kSmallestPage;
  // Below excludes its bound, hence span + 1 and 1001, so both limits can be reached. Multiplying
  // before dividing keeps the precision: draws of 100,000 and 250 give 10,000 + 25,000 = 35,000
  // bytes.
  return kSmallestPage + std::uint64_t{random.Below(static_cast<std::uint32_t>(span) + 1)} *
                             random.Below(1001) / 1000;
}

std::uint64_t SitePageSize(Random& random) {
  // Both bounds are included. The other 39 of 40 pages take the formula below, which averages
  // about 54 kB.
  if (random.Below(40) == 0) return random.Between(1'000'000, 4'000'000);
  // As RealisticPageSize, from 5 kB.
  constexpr std::uint64_t kSmallest = 5'000;
  const std::uint64_t span = kLargestPage - kSmallest;
  return kSmallest + std::uint64_t{random.Below(static_cast<std::uint32_t>(span) + 1)} *
                         random.Below(1001) / 1000;
}

void WriteRealisticPage(Output& out, Random& random, std::uint64_t size) {
  // The 0 leaves the number of tables to Page.
  PageWriter(out, random).Page(size, 0);
}

// `tables` must be above 0 to be kept to; otherwise Page chooses a number by size, as for
// WriteRealisticPage.
void WriteSitePage(Output& out, Random& random, std::uint64_t size, int tables) {
  PageWriter(out, random).Page(size, tables);
}

}  // namespace nimbrell::bench
