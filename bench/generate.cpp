// nimbrell-bench-generate SHAPE SIZE_BYTES OUT_FILE
//
// Writes one benchmark document of exactly SIZE_BYTES bytes. The same
// arguments always give the same bytes: the random choices come from a
// generator with a fixed seed, and nothing depends on the clock or the host.
//
// Shapes (bench/README.md tells what each one stresses):
//   mixed             prose and tables of every kind, CR LF line ends
//   giant             one table filling the whole file
//   tiny              one-row tables, about 220 bytes each
//   no-tr-end         one table whose rows are never closed with </TR>
//   wide-rows         one table of rows of 20,000 TD cells, no TH
//   deep-nesting      tables nested 50,000 deep per 10 MB
//   stray-closing     500,000 closing tags per 10 MB, no opening tag at all
//   unclosed-opening  500,000 opening tags per 10 MB, no closing tag at all
//   amp-no-semicolon  a table cell holding one line of '&' and no ';'
//   lt-no-gt          a table cell holding one line of '<' and no '>'
//   huge-cell         one table with one cell filling the whole file
//   no-gt             25,000 tables per 10 MB and no '>' after the first
//                     "<table": no opening tag of a table ever ends; a stray
//                     "<tr" between each two
//   nested-divs       a table cell holding <div>s nested 900,000 deep per
//                     10 MB, never closed
//   foster-divs       the same <div>s between the rows of a table, where
//                     the parser moves them out of it
//   many-attributes   one <td> with 500,000 attributes per 10 MB, each name
//                     different
//   nested-templates  a table cell holding <template>s and <select>s nested
//                     alternately, 450,000 of each per 10 MB, never closed
//   copied-formatting 1,000 formatting elements per 10 MB left open, each
//                     with an id of its own, then paragraphs of one letter
//   span-bomb         prose after a table of one cell of 4,000 bytes of
//                     text spanning 1000 columns and 65534 rows, one table
//                     per 10 MB
//   realistic         real-looking pages (realistic_page.h), one after another
//
// The adversarial shapes scale their counts with the size: a 10,000,000-byte
// file has the counts above, a 20,000,000-byte file twice as many. Only the
// width of a wide row stays at 20,000 cells; the number of rows grows.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "realistic_page.h"
#include "seeded_random.h"
#include "sized_output.h"

namespace {

using nimbrell::bench::Filler;
using nimbrell::bench::Finish;
using nimbrell::bench::Output;
using nimbrell::bench::Random;

constexpr std::uint64_t kTenMegabytes = 10'000'000;

// A count named for a 10 MB file, scaled to `size`.
std::uint64_t Scaled(std::uint64_t countAtTenMegabytes, std::uint64_t size) {
  std::uint64_t n = countAtTenMegabytes * size / kTenMegabytes;
  return std::max<std::uint64_t>(n, 1);
}

// ---------------------------------------------------------------------------
// mixed: what a real page full of tables looks like, only much longer.

constexpr std::array<std::string_view, 48> kWords = {
    "the",    "of",     "and",    "report",  "quarter",  "revenue", "market",   "shares",
    "price",  "growth", "region", "north",   "south",    "total",   "average",  "estimate",
    "table",  "below",  "shows",  "figures", "compared", "with",    "last",     "year",
    "in",     "a",      "for",    "each",    "café",     "naïve",   "Größe",    "Zürich",
    "façade", "東京",   "Ελλάδα", "Москва",  "€",        "señor",   "déjà",     "vu",
    "data",   "per",    "cent",   "rose",    "fell",     "sharply", "slightly", "while"};

constexpr std::array<std::string_view, 10> kEntities = {"&amp;",    "&nbsp;", "&lt;",     "&gt;",
                                                        "&quot;",   "&#233;", "&eacute;", "&copy;",
                                                        "&#x20AC;", "&mdash;"};

struct TagNames {
  std::string_view table, tr, td, th, caption, thead, tbody;
};

constexpr std::array<TagNames, 3> kTagCases = {{
    {"table", "tr", "td", "th", "caption", "thead", "tbody"},
    {"TABLE", "TR", "TD", "TH", "CAPTION", "THEAD", "TBODY"},
    {"Table", "Tr", "Td", "Th", "Caption", "THead", "TBody"},
}};

class MixedWriter {
 public:
  MixedWriter(Output& out, Random& random) : out_(out), random_(random) {}

  void Document(std::uint64_t size) {
    out_.Put(
        "<!DOCTYPE html>\r\n<HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
        "<title>Quarterly figures &amp; tables</title>\r\n</head>\r\n<Body>\r\n");
    constexpr std::string_view tail = "</Body>\r\n</HTML>\r\n";
    // Stop starting tables early enough that even the largest one fits.
    while (out_.Size() + kLargestTable + tail.size() < size) {
      int paragraphs = random_.Between(1, 4);
      for (int i = 0; i < paragraphs; ++i) Paragraph();
      Table(1);
    }
    while (out_.Size() + kLargestParagraph + tail.size() < size) Paragraph();
    Finish(out_, size, tail);
  }

 private:
  static constexpr std::uint64_t kLargestTable = 2'000'000;
  static constexpr std::uint64_t kLargestParagraph = 4'000;

  void Word() { out_.Put(random_.Pick(kWords)); }

  // Running text with inline tags and entities, broken into CR LF lines.
  void Text(int words) {
    int onLine = 0;
    for (int i = 0; i < words; ++i) {
      if (i > 0) {
        if (++onLine >= 12) {
          out_.Line();
          onLine = 0;
        } else {
          out_.Put(' ');
        }
      }
      switch (random_.Below(20)) {
        case 0:
          out_.Put("<b>");
          Word();
          out_.Put("</b>");
          break;
        case 1:
          out_.Put("<a href=\"/items?id=");
          out_.Number(random_.Below(100000));
          out_.Put("&amp;view=full\">");
          Word();
          out_.Put(' ');
          Word();
          out_.Put("</a>");
          break;
        case 2: out_.Put(random_.Pick(kEntities)); break;
        case 3:
          out_.Put("<I>");
          Word();
          out_.Put("</I>");
          break;
        case 4: out_.Number(random_.Below(10000)); break;
        default: Word();
      }
    }
  }

  void Paragraph() {
    switch (random_.Below(10)) {
      case 0:
        out_.Put("<h2>");
        Text(random_.Between(2, 6));
        out_.Put("</h2>\r\n");
        break;
      case 1: {
        out_.Put("<ul>\r\n");
        int items = random_.Between(2, 6);
        for (int i = 0; i < items; ++i) {
          out_.Put("<li>");
          Text(random_.Between(3, 10));
          out_.Put("\r\n");
        }
        out_.Put("</ul>\r\n");
        break;
      }
      default:
        out_.Put(random_.Percent(50) ? "<p>" : "<P class=\"note\">");
        Text(random_.Between(20, 200));
        out_.Put("</p>\r\n");
    }
  }

  void CellContent(int depth) {
    switch (random_.Below(14)) {
      case 0:
      case 1: out_.Number(random_.Below(1000000)); break;
      case 2:
        out_.Number(random_.Below(10000));
        out_.Put('.');
        out_.Number(random_.Below(100), 2);
        break;
      case 3:
        out_.Put("€ ");
        out_.Number(random_.Below(1000));
        out_.Put(',');
        out_.Number(random_.Below(100), 2);
        break;
      case 4:
        Word();
        out_.Put(" &amp; ");
        Word();
        break;
      case 5: out_.Put("&nbsp;"); break;
      case 6: out_.Put("&lt;none&gt;"); break;
      case 7:
        out_.Put("<b>");
        Word();
        out_.Put("</b>");
        break;
      case 8:
        out_.Put("<a href=\"/row?n=");
        out_.Number(random_.Below(100000));
        out_.Put("&amp;s=2\">");
        Word();
        out_.Put("</a>");
        break;
      case 9: break;  // empty cell
      case 10:
        Text(random_.Between(4, 30));  // may span lines
        break;
      case 11:
        Word();
        out_.Put("<br>");
        Word();
        break;
      default:
        Word();
        if (depth < 3 && random_.Percent(50)) {
          out_.Put(' ');
          Word();
        }
    }
  }

  // One table; depth 1 is a table in the page, 2 and 3 are tables in cells.
  void Table(int depth) {
    const TagNames& t = random_.Pick(kTagCases);
    int rows;
    int columns = random_.Between(2, 7);
    int kind = random_.Below(100);
    if (depth > 1) {
      rows = random_.Between(1, 6);
      columns = random_.Between(1, 4);
    } else if (kind < 70) {
      rows = random_.Between(1, 12);
    } else if (kind < 97) {
      rows = random_.Between(20, 200);
    } else {
      rows = random_.Between(500, 4000);  // large: up to a few hundred kB
      columns = random_.Between(3, 9);
    }
    bool nested = depth == 1 ? random_.Percent(20) : (depth == 2 && random_.Percent(40));
    bool spans = random_.Percent(30);
    bool sections = random_.Percent(20);
    // Some authors leave out the optional end tags of cells and rows.
    bool omitEnds = depth == 1 && random_.Percent(10);

    out_.Put('<');
    out_.Put(t.table);
    switch (random_.Below(4)) {
      case 0: out_.Put(" border=1"); break;
      case 1: out_.Put(" class=\"data\" cellpadding=\"2\""); break;
      case 2: out_.Put(" style=\"width: 100%\" summary=\"figures &amp; totals\""); break;
      default: break;
    }
    out_.Put(">\r\n");

    if (random_.Percent(35)) {
      out_.Put('<');
      out_.Put(t.caption);
      out_.Put('>');
      Text(random_.Between(2, 12));
      out_.Put("</");
      out_.Put(t.caption);
      out_.Put(">\r\n");
    }

    bool header = random_.Percent(75);
    if (header) {
      if (sections) Tag(t.thead, true);
      out_.Put('<');
      out_.Put(t.tr);
      out_.Put('>');
      for (int c = 0; c < columns; ++c) {
        out_.Put('<');
        out_.Put(t.th);
        out_.Put('>');
        Word();
        out_.Put("</");
        out_.Put(t.th);
        out_.Put('>');
      }
      out_.Put("</");
      out_.Put(t.tr);
      out_.Put(">\r\n");
      if (sections) Tag(t.thead, false);
    }
    if (sections) Tag(t.tbody, true);

    int nestAt = nested ? random_.Below(rows) : -1;
    int coveredNextRow = 0;  // cells of this row taken by a rowspan above
    for (int r = 0; r < rows; ++r) {
      out_.Put('<');
      out_.Put(t.tr);
      out_.Put('>');
      int covered = coveredNextRow;
      coveredNextRow = 0;
      int c = covered;
      while (c < columns) {
        out_.Put('<');
        out_.Put(t.td);
        int width = 1;
        if (spans && random_.Percent(15)) {
          if (c + 1 < columns && random_.Percent(50)) {
            width = random_.Between(2, columns - c);
            out_.Put(" colspan=");
            out_.Number(width);
          } else if (r + 1 < rows && coveredNextRow == 0) {
            out_.Put(" rowspan=\"2\"");
            coveredNextRow = 1;
          }
        } else if (random_.Percent(5)) {
          out_.Put(" align=right");
        }
        out_.Put('>');
        if (r == nestAt && c == 0) {
          Word();
          out_.Line();
          Table(depth + 1);
        } else {
          CellContent(depth);
        }
        if (!omitEnds) {
          out_.Put("</");
          out_.Put(t.td);
          out_.Put('>');
        }
        c += width;
      }
      if (!omitEnds) {
        out_.Put("</");
        out_.Put(t.tr);
        out_.Put('>');
      }
      out_.Line();
    }
    if (sections) Tag(t.tbody, false);
    out_.Put("</");
    out_.Put(t.table);
    out_.Put(">\r\n");
  }

  void Tag(std::string_view name, bool open) {
    out_.Put(open ? "<" : "</");
    out_.Put(name);
    out_.Put(">\r\n");
  }

  Output& out_;
  Random& random_;
};

void Mixed(Output& out, Random& random, std::uint64_t size) {
  MixedWriter(out, random).Document(size);
}

// ---------------------------------------------------------------------------
// giant and tiny

void Giant(Output& out, Random& random, std::uint64_t size) {
  out.Put(
      "<html><body>\r\n<table border=1>\r\n<caption>All orders</caption>\r\n"
      "<tr><th>Order</th><th>Customer</th><th>Item</th><th>Quantity</th>"
      "<th>Price</th><th>Note</th></tr>\r\n");
  constexpr std::string_view tail = "</body></html>\r\n";
  constexpr std::array<std::string_view, 6> customers = {
      "Smith &amp; Sons", "Müller GmbH", "Östberg AB", "North Ltd", "Café Léon", "日本商事"};
  constexpr std::array<std::string_view, 5> notes = {"", "&nbsp;", "<b>urgent</b>",
                                                     "see &lt;note&gt;", "paid"};
  std::uint64_t order = 1;
  while (out.Size() + 210 + tail.size() < size) {
    out.Put("<tr><td>");
    out.Number(order++, 8);
    out.Put("</td><td>");
    out.Put(random.Pick(customers));
    out.Put("</td><td>");
    out.Put(random.Pick(kWords));
    out.Put(' ');
    out.Put(random.Pick(kWords));
    out.Put("</td><td align=right>");
    out.Number(random.Between(1, 500));
    out.Put("</td><td>");
    out.Number(random.Below(10000));
    out.Put('.');
    out.Number(random.Below(100), 2);
    out.Put("</td><td>");
    out.Put(random.Pick(notes));
    out.Put("</td></tr>\r\n");
  }
  out.Put("</table>\r\n");
  Finish(out, size, tail);
}

void Tiny(Output& out, Random& random, std::uint64_t size) {
  out.Put("<html><body>\r\n");
  constexpr std::string_view tail = "</body></html>\r\n";
  std::uint64_t n = 1;
  // About 220 bytes a table: 20 MB gives about 90,000 output files.
  while (out.Size() + 300 + tail.size() < size) {
    out.Put("<p>Entry ");
    out.Number(n);
    out.Put(": ");
    Filler(out, random.Between(55, 100));
    out.Put("</p>\r\n<table border=1><tr><td>");
    out.Number(n++, 7);
    out.Put("</td><td>");
    out.Put(random.Pick(kWords));
    out.Put(" &amp; ");
    out.Put(random.Pick(kWords));
    out.Put("</td><td>");
    out.Number(random.Below(10000));
    out.Put('.');
    out.Number(random.Below(100), 2);
    out.Put("</td><td>");
    Filler(out, random.Between(10, 30));
    out.Put("</td></tr></table>\r\n");
  }
  Finish(out, size, tail);
}

// ---------------------------------------------------------------------------
// adversarial shapes

// One table of rows that are never closed: <TR> after <TR>, no "</TR" anywhere.
void NoTrEnd(Output& out, Random& random, std::uint64_t size) {
  out.Put("<html><body>\r\n<TABLE border=1>\r\n");
  constexpr std::string_view tail = "</body></html>\r\n";
  std::uint64_t row = 1;
  while (out.Size() + 210 + tail.size() < size) {
    out.Put("<TR><TD>");
    out.Number(row++);
    out.Put("</TD><TD>");
    out.Put(random.Pick(kWords));
    out.Put("</TD><TD>");
    out.Number(random.Below(100000));
    out.Put("</TD><TD>");
    Filler(out, random.Between(20, 60));
    out.Put("</TD>\r\n");
  }
  out.Put("</TABLE>\r\n");
  Finish(out, size, tail);
}

// One table of rows of 20,000 TD cells each and no TH: the count of rows
// grows with the size, the width does not.
void WideRows(Output& out, Random& random, std::uint64_t size) {
  constexpr int kCells = 20'000;
  out.Put("<html><body>\r\n<table>\r\n");
  constexpr std::string_view tail = "</body></html>\r\n";
  // A cell is "<td>" + 5 digits + "</td>" = 14 bytes; a row about 280 kB.
  constexpr std::uint64_t kRowBytes = 14 * kCells + 11;
  while (out.Size() + kRowBytes + 10 + tail.size() < size) {
    out.Put("<tr>");
    for (int c = 0; c < kCells; ++c) {
      out.Put("<td>");
      out.Number(random.Below(100000), 5);
      out.Put("</td>");
    }
    out.Put("</tr>\r\n");
  }
  out.Put("</table>\r\n");
  Finish(out, size, tail);
}

// Each table holds the next in its only cell, 50,000 deep per 10 MB; every
// level gets the same share of the file, padded with text.
void DeepNesting(Output& out, Random&, std::uint64_t size) {
  std::uint64_t depth = Scaled(50'000, size);
  constexpr std::string_view head = "<html><body>\r\n";
  constexpr std::string_view open = "<table><tr><td>level ";
  constexpr std::string_view close = "</td></tr></table>\r\n";
  constexpr std::string_view tail = "</body></html>\r\n";
  out.Put(head);
  std::uint64_t perLevel = (size - head.size() - tail.size()) / depth;
  std::uint64_t fixed = open.size() + 7 + 3 + close.size();
  std::uint64_t pad = perLevel > fixed ? perLevel - fixed : 0;
  for (std::uint64_t level = 1; level <= depth; ++level) {
    out.Put(open);
    out.Number(level, 7);
    out.Put(' ');
    Filler(out, pad);
    out.Put("\r\n");
  }
  for (std::uint64_t level = 0; level < depth; ++level) out.Put(close);
  Finish(out, size, tail);
}

// 500,000 tags per 10 MB picked from tags, with text between them.
void TagRun(Output& out, Random& random, std::uint64_t size,
            const std::array<std::string_view, 10>& tags) {
  std::uint64_t count = Scaled(500'000, size);
  std::uint64_t perTag = size / count;  // 20 bytes
  for (std::uint64_t i = 0; i < count; ++i) {
    std::string_view tag = random.Pick(tags);
    out.Put(tag);
    std::uint64_t pad = perTag > tag.size() + 2 ? perTag - tag.size() - 2 : 1;
    Filler(out, pad);
    out.Put(i % 4 == 3 ? std::string_view("\r\n") : std::string_view("  "));
  }
  Finish(out, size, "");
}

// Closing tags and not one opening tag anywhere in the file.
void StrayClosing(Output& out, Random& random, std::uint64_t size) {
  constexpr std::array<std::string_view, 10> tags = {
      "</td>", "</tr>", "</table>", "</th>",    "</caption>",
      "</TD>", "</TR>", "</TABLE>", "</tbody>", "</thead>"};
  TagRun(out, random, size, tags);
}

// Opening tags and not one closing tag anywhere in the file.
void UnclosedOpening(Output& out, Random& random, std::uint64_t size) {
  constexpr std::array<std::string_view, 10> tags = {
      "<table>",          "<tr>", "<td>", "<th>", "<caption>",
      "<TABLE border=1>", "<TR>", "<TD>", "<b>",  "<p>"};
  TagRun(out, random, size, tags);
}

// A table cell holding one long line: `pieces` joined without a line end,
// so that the whole line is one run of the character under test.
void OneLineCell(Output& out, Random& random, std::uint64_t size,
                 const std::array<std::string_view, 12>& pieces) {
  constexpr std::string_view head = "<html><body>\r\n<table><tr><td>\r\n";
  constexpr std::string_view tail = "\r\n</td></tr></table>\r\n</body></html>\r\n";
  out.Put(head);
  std::uint64_t end = size - tail.size();
  while (out.Size() + 16 < end) out.Put(random.Pick(pieces));
  while (out.Size() < end) out.Put(pieces[0]);
  out.Put(tail);
}

void AmpNoSemicolon(Output& out, Random& random, std::uint64_t size) {
  // Ampersands, bare and as the start of names and numbers, never ended by ';'.
  constexpr std::array<std::string_view, 12> pieces = {
      "&",  "&&",   "& ",      "&amp",    "&lt",     "&nbsp",
      "&#", "&#12", "&#x20AC", "&eacute", "&copy x", "&unknownname"};
  OneLineCell(out, random, size, pieces);
}

void LtNoGt(Output& out, Random& random, std::uint64_t size) {
  // Less-than signs, bare and as the start of tags, never ended by '>'.
  constexpr std::array<std::string_view, 12> pieces = {
      "<", "<<", "< ", "<a", "<td", "</", "<tr x", "<b class=", "</td", "<th", "<br", "<p a=\"1\""};
  OneLineCell(out, random, size, pieces);
}

// One table, one cell, the whole file: plain text in CR LF lines.
void HugeCell(Output& out, Random& random, std::uint64_t size) {
  out.Put("<html><body>\r\n<table><tr><td>");
  constexpr std::string_view tail = "</td></tr></table>\r\n</body></html>\r\n";
  while (out.Size() + 120 + tail.size() < size) {
    Filler(out, random.Between(40, 100));
    if (random.Percent(10)) out.Put(" &amp; ");
    out.Line();
  }
  Finish(out, size, tail);
}

// Tables whose opening tag never ends: after the page's first "<table" there
// is no '>' anywhere, not even at the end of the file. Between the tables
// stand a stray row tag and plain text, so a table's text taken as
// "everything before its closing tag" grows with its place in the file, and
// so do the rows found in it.
void NoGt(Output& out, Random& random, std::uint64_t size) {
  constexpr std::array<std::string_view, 3> openings = {"<table border=1 summary=\"no end\"\r\n",
                                                        "<TABLE class=data\r\n", "<Table\r\n"};
  constexpr std::string_view head = "<html><body>\r\n<p>Tables that never open</p>\r\n";
  out.Put(head);
  const std::uint64_t count = Scaled(25'000, size);
  const std::uint64_t perTable = (size - head.size()) / count;  // 400 bytes
  for (std::uint64_t n = 1; n <= count; ++n) {
    const std::uint64_t unitStart = out.Size();
    out.Put(random.Pick(openings));
    out.Put("<tr <td ");
    out.Number(n);
    out.Put(' ');
    out.Put(random.Pick(kWords));
    out.Put(" &amp; ");
    out.Put(random.Pick(kWords));
    out.Put("</td </tr\r\n</TABLE\r\n<tr <td note ");
    const std::uint64_t used = out.Size() - unitStart;
    if (used + 2 < perTable) {
      Filler(out, perTable - used - 2);
      out.Line();
    }
  }
  Finish(out, size, "");
}

// Nested elements that stay open, each a word and a blank: about 11 bytes
// an element, so 900,000 of them per 10 MB.
void OpenElementRun(Output& out, Random& random, std::uint64_t size, std::string_view open,
                    std::uint64_t tailSize) {
  std::uint64_t n = 0;
  while (out.Size() + open.size() + 16 + tailSize < size) {
    out.Put(open);
    out.Put(random.Pick(kWords));
    out.Put(++n % 8 == 0 ? std::string_view("\r\n") : std::string_view(" "));
  }
}

// One table cell holding the open elements nested one in the other and
// never closed, the whole file deep.
void NestedInOneCell(Output& out, Random& random, std::uint64_t size, std::string_view open) {
  constexpr std::string_view tail = "</td><td>next</td></tr></table>\r\n</body></html>\r\n";
  out.Put("<html><body>\r\n<table><tr><td>");
  OpenElementRun(out, random, size, open, tail.size());
  Finish(out, size, tail);
}

// <div>s nested in one cell: far past any bound on the depth of the tree.
void NestedDivs(Output& out, Random& random, std::uint64_t size) {
  NestedInOneCell(out, random, size, "<div>");
}

// One table with <div>s nested one in the other between its rows: the
// parser moves each out of the table (foster parenting) into the one before.
void FosterDivs(Output& out, Random& random, std::uint64_t size) {
  constexpr std::string_view tail = "<tr><td>last</td></tr>\r\n</table>\r\n</body></html>\r\n";
  out.Put("<html><body>\r\n<table>\r\n<tr><td>first</td></tr>\r\n");
  OpenElementRun(out, random, size, "<div>", tail.size());
  Finish(out, size, tail);
}

// One table cell holding <template>s and <select>s nested one in the other
// and never closed: elements that an HTML parser cannot close early to keep
// its tree shallow (closing them would leave it in a mode that no longer
// fits), each with a word.
void NestedTemplates(Output& out, Random& random, std::uint64_t size) {
  NestedInOneCell(out, random, size, "<template><select>");
}

// One table cell whose start tag holds the whole file's attributes, every
// name a different one (a0000000="word"), with a colspan at the end.
void ManyAttributes(Output& out, Random& random, std::uint64_t size) {
  constexpr std::string_view tail =
      " colspan=2>cell</td></tr><tr><td>a</td><td>b</td></tr></table>\r\n</body></html>\r\n";
  out.Put("<html><body>\r\n<table><tr><td");
  std::uint64_t n = 0;
  while (out.Size() + 40 + tail.size() < size) {
    out.Put(n % 6 == 0 ? std::string_view("\r\n a") : std::string_view(" a"));
    out.Number(n++, 7);
    out.Put("=\"");
    out.Put(random.Pick(kWords));
    out.Put('"');
  }
  while (out.Size() + tail.size() < size) out.Put(' ');
  out.Put(tail);
}

// Formatting elements left open, no two alike, then paragraphs of one letter
// up to the end: the tree builder gives every paragraph a copy of every
// formatting element still open (as the HTML standard says), so a parsed
// tree grows with the product of the two counts.
void CopiedFormatting(Output& out, Random& /*random*/, std::uint64_t size) {
  out.Put("<html><body>\r\n<table><tr><td>formatting</td></tr></table>\r\n<p>");
  const std::uint64_t count = Scaled(1'000, size);
  for (std::uint64_t n = 1; n <= count; ++n) {
    out.Put("<b id=");
    out.Number(n);
    out.Put('>');
  }
  out.Line();
  constexpr std::string_view paragraphs = "<p>x<p>x<p>x<p>x\r\n";
  while (out.Size() + paragraphs.size() <= size) out.Put(paragraphs);
  Finish(out, size, "");
}

// A page of prose that begins with a table of one cell, a long text over
// the largest span a cell may have (one such table per 10 MB): a grid
// reading that copies the text into every slot the cell covers would write
// 260 GB for each, so what it writes is its bound on the text that spans
// copy, which grows with the page.
void SpanBomb(Output& out, Random& /*random*/, std::uint64_t size) {
  constexpr std::string_view open = "<table><tr><td colspan=1000 rowspan=65534>";
  constexpr std::string_view close = "</td></tr></table>\r\n";
  out.Put("<html><body>\r\n");
  const std::uint64_t count = Scaled(1, size);
  for (std::uint64_t n = 0; n < count; ++n) {
    out.Put(open);
    Filler(out, 4000);
    out.Put(close);
  }
  Finish(out, size, "</body></html>\r\n");
}

void Realistic(Output& out, Random& random, std::uint64_t size) {
  using nimbrell::bench::kLargestPage;
  using nimbrell::bench::kPageOvershoot;
  using nimbrell::bench::kSmallestPage;
  while (out.Size() + kLargestPage + kPageOvershoot < size)
    nimbrell::bench::WriteRealisticPage(out, random, nimbrell::bench::RealisticPageSize(random));
  const std::uint64_t room = size - out.Size();
  if (room > kSmallestPage + kPageOvershoot)
    nimbrell::bench::WriteRealisticPage(out, random, room - kPageOvershoot);
  // The rest, as a saved page might end: a comment.
  out.Put("<!-- ");
  Finish(out, size, " -->\n");
}

struct Shape {
  std::string_view name;
  void (*write)(Output&, Random&, std::uint64_t);
};

constexpr std::array<Shape, 19> kShapes = {{
    {"mixed", Mixed},
    {"giant", Giant},
    {"tiny", Tiny},
    {"no-tr-end", NoTrEnd},
    {"wide-rows", WideRows},
    {"deep-nesting", DeepNesting},
    {"stray-closing", StrayClosing},
    {"unclosed-opening", UnclosedOpening},
    {"amp-no-semicolon", AmpNoSemicolon},
    {"lt-no-gt", LtNoGt},
    {"huge-cell", HugeCell},
    {"no-gt", NoGt},
    {"nested-divs", NestedDivs},
    {"foster-divs", FosterDivs},
    {"many-attributes", ManyAttributes},
    {"nested-templates", NestedTemplates},
    {"copied-formatting", CopiedFormatting},
    {"span-bomb", SpanBomb},
    {"realistic", Realistic},
}};

int Usage() {
  std::fprintf(stderr, "usage: nimbrell-bench-generate SHAPE SIZE_BYTES OUT_FILE\nshapes:");
  for (const Shape& s : kShapes)
    std::fprintf(stderr, " %.*s", static_cast<int>(s.name.size()), s.name.data());
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  std::string_view name = argv[1];
  const Shape* shape = nullptr;
  for (const Shape& s : kShapes)
    if (s.name == name) shape = &s;
  if (!shape) return Usage();

  std::uint64_t size = 0;
  std::string_view sizeText = argv[2];
  auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  if (error != std::errc() || end != sizeText.data() + sizeText.size() || size < 100'000) {
    std::fprintf(stderr,
                 "nimbrell-bench-generate: SIZE_BYTES must be a number of at least 100000\n");
    return 2;
  }

  std::FILE* file = std::fopen(argv[3], "wb");
  if (!file) {
    std::perror(argv[3]);
    return 1;
  }
  Output out(file);
  Random random(0x4E494D4252454C4Cull);  // fixed: the same bytes on every run
  shape->write(out, random, size);
  bool ok = out.Flush();
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    std::perror(argv[3]);
    return 1;
  }
  if (out.Size() != size) {
    std::fprintf(stderr, "nimbrell-bench-generate: %s came out at %llu bytes instead of %llu\n",
                 argv[3], static_cast<unsigned long long>(out.Size()),
                 static_cast<unsigned long long>(size));
    return 1;
  }
  return 0;
}
