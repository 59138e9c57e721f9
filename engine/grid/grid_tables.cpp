#include "grid/grid_tables.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "grid/grid_layout.h"
#include "grid/link_resolver.h"
#include "grid/name_tables.h"
#include "grid/page_encoding.h"
#include "memory/parse_memory.h"
#include "grid/token_limits.h"
#include "lexbor/dom/interfaces/attr.h"
#include "lexbor/dom/interfaces/attr_const.h"
#include "lexbor/dom/interfaces/character_data.h"
#include "lexbor/dom/interfaces/element.h"
#include "lexbor/html/interfaces/document.h"
#include "lexbor/html/parser.h"
#include "lexbor/html/tree.h"
#include "table/run_failure.h"
#include "table/run_stopped.h"

namespace nimbrell {
namespace {

using Node = lxb_dom_node_t;

bool IsElement(const Node* node, lxb_tag_id_t tag) {
  return node->type == LXB_DOM_NODE_TYPE_ELEMENT && node->local_name == tag;
}

bool IsHtmlElement(const Node* node, lxb_tag_id_t tag) {
  return IsElement(node, tag) && node->ns == LXB_NS_HTML;
}

// Elements whose whole subtree a cell's text leaves out, in any namespace.
bool IsLeftOut(const Node* node) {
  if (node->type != LXB_DOM_NODE_TYPE_ELEMENT) return false;
  switch (node->local_name) {
    case LXB_TAG_TABLE:
    case LXB_TAG_SCRIPT:
    case LXB_TAG_STYLE:
    case LXB_TAG_TEMPLATE: return true;
    default: return false;
  }
}

// Elements whose start and end each count as a blank.
bool IsBlock(const Node* node) {
  if (node->type != LXB_DOM_NODE_TYPE_ELEMENT) return false;
  switch (node->local_name) {
    case LXB_TAG_ADDRESS:
    case LXB_TAG_ARTICLE:
    case LXB_TAG_ASIDE:
    case LXB_TAG_BLOCKQUOTE:
    case LXB_TAG_DD:
    case LXB_TAG_DETAILS:
    case LXB_TAG_DIALOG:
    case LXB_TAG_DIV:
    case LXB_TAG_DL:
    case LXB_TAG_DT:
    case LXB_TAG_FIELDSET:
    case LXB_TAG_FIGCAPTION:
    case LXB_TAG_FIGURE:
    case LXB_TAG_FOOTER:
    case LXB_TAG_FORM:
    case LXB_TAG_H1:
    case LXB_TAG_H2:
    case LXB_TAG_H3:
    case LXB_TAG_H4:
    case LXB_TAG_H5:
    case LXB_TAG_H6:
    case LXB_TAG_HEADER:
    case LXB_TAG_HGROUP:
    case LXB_TAG_HR:
    case LXB_TAG_LI:
    case LXB_TAG_MAIN:
    case LXB_TAG_NAV:
    case LXB_TAG_OL:
    case LXB_TAG_P:
    case LXB_TAG_PRE:
    case LXB_TAG_SECTION:
    case LXB_TAG_SUMMARY:
    case LXB_TAG_UL: return true;
    default: return false;
  }
}

// Whether a byte starts a blank: a control, U+0020, U+007F, or the lead
// byte 0xC2 (U+00A0 when 0xA0 follows). A table, so that the scan over a
// cell's letters costs one look per byte.
constexpr std::array<bool, 256> kMayBeBlank = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c <= 0x20; ++c) table[c] = true;
  table[0x7F] = true;
  table[0xC2] = true;
  return table;
}();

// The first byte from p on that starts a blank, or end.
const unsigned char* NextBlank(const unsigned char* p, const unsigned char* end) {
  for (;;) {
    while (p < end && !kMayBeBlank[*p]) ++p;
    if (p == end || *p != 0xC2 || (p + 1 < end && p[1] == 0xA0)) return p;
    ++p;  // a lead byte of another character
  }
}

// Appends text with every run of blanks (controls, U+0020, U+00A0) as one
// blank, never one at the start; `blank` carries a pending blank across calls.
// The bytes between blanks go over as whole runs.
void AppendCollapsed(std::string& out, std::string_view text, bool& blank) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  while (p < end) {
    const unsigned char* run = p;
    p = NextBlank(p, end);
    if (p > run) {
      if (blank && !out.empty()) out.push_back(' ');
      blank = false;
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    }
    if (p < end) {
      blank = true;
      p += *p == 0xC2 ? 2 : 1;
    }
  }
}

// Appends the text of an element's content to out (emptied first): text
// nodes, a blank for each br and for the start and the end of each block
// element, nested tables, scripts, styles and templates left out; blanks
// collapsed and trimmed.
void CellText(Node* cell, std::string& out) {
  out.clear();
  bool blank = false;
  Node* node = cell->first_child;
  while (node != nullptr) {
    bool descend = false;
    if (node->type == LXB_DOM_NODE_TYPE_TEXT || node->type == LXB_DOM_NODE_TYPE_CDATA_SECTION) {
      const lexbor_str_t& data = lxb_dom_interface_character_data(node)->data;
      AppendCollapsed(out, {reinterpret_cast<const char*>(data.data), data.length}, blank);
    } else if (IsElement(node, LXB_TAG_BR)) {
      blank = true;
    } else if (!IsLeftOut(node)) {
      if (IsBlock(node)) blank = true;
      descend = node->first_child != nullptr;
    }
    if (descend) {
      node = node->first_child;
      continue;
    }
    // Up to the next sibling, ending the blocks on the way.
    while (node != cell && node->next == nullptr) {
      node = node->parent;
      if (IsBlock(node)) blank = true;
    }
    node = node == cell ? nullptr : node->next;
  }
}

std::string CellText(Node* cell) {
  std::string out;
  CellText(cell, out);
  return out;
}

// The span attributes' names as the parsed page numbers them (attribute
// names other than the common ones are numbered per document); null when no
// element of the page has the attribute.
struct SpanNames {
  explicit SpanNames(lxb_dom_document_t* document)
      : colspan(Find(document, "colspan")), rowspan(Find(document, "rowspan")) {}

  static const lxb_dom_attr_data_t* Find(lxb_dom_document_t* document, std::string_view name) {
    return lxb_dom_attr_data_by_local_name(
        document->attrs, reinterpret_cast<const lxb_char_t*>(name.data()), name.size());
  }

  const lxb_dom_attr_data_t* colspan;
  const lxb_dom_attr_data_t* rowspan;
};

// The attribute's value, "" when the element has none.
std::string_view Attribute(Node* element, const lxb_dom_attr_data_t* name) {
  if (name == nullptr) return {};
  const lxb_dom_attr_t* attr =
      lxb_dom_element_attr_by_local_name_data(lxb_dom_interface_element(element), name);
  if (attr == nullptr || attr->value == nullptr) return {};
  return {reinterpret_cast<const char*>(attr->value->data), attr->value->length};
}

bool IsCell(const Node* node) { return IsElement(node, LXB_TAG_TD) || IsElement(node, LXB_TAG_TH); }

// Whether the row has a cell and every one of its cells is a th.
bool IsHeadingRow(const Node* row) {
  bool any = false;
  for (const Node* cell = row->first_child; cell != nullptr; cell = cell->next) {
    if (IsElement(cell, LXB_TAG_TD)) return false;
    any = any || IsElement(cell, LXB_TAG_TH);
  }
  return any;
}

// ---- Links ----------------------------------------------------------------

// The element's href attribute, or nothing when it has none.
std::optional<std::string_view> Href(Node* element) {
  const lxb_dom_attr_t* attr =
      lxb_dom_element_attr_by_id(lxb_dom_interface_element(element), LXB_DOM_ATTR_HREF);
  if (attr == nullptr) return std::nullopt;
  if (attr->value == nullptr) return std::string_view();
  return std::string_view(reinterpret_cast<const char*>(attr->value->data), attr->value->length);
}

// The node after `node` in tree order within root's subtree (root itself is
// never visited), its children skipped unless `enter`; nullptr after the last.
Node* Following(Node* node, const Node* root, bool enter) {
  if (enter && node->first_child != nullptr) return node->first_child;
  while (node != root && node->next == nullptr) node = node->parent;
  return node == root ? nullptr : node->next;
}

// The links of a cell (emptied first): the href of each HTML a element in
// it, in tree order, resolved; what the cell's text leaves out (CellText)
// holds none of them.
void CellLinks(Node* cell, const LinkResolver& resolver, std::vector<std::string>& links) {
  links.clear();
  for (Node* node = cell->first_child; node != nullptr;) {
    const bool element = node->type == LXB_DOM_NODE_TYPE_ELEMENT;
    if (element && IsHtmlElement(node, LXB_TAG_A)) {
      if (std::optional<std::string_view> href = Href(node))
        links.push_back(resolver.Resolve(*href));
    }
    node = Following(node, cell, element && !IsLeftOut(node));
  }
}

// The href of the document's first HTML base element that has one. A
// template's content is no part of the document.
std::optional<std::string_view> FirstBaseHref(Node* root) {
  for (Node* node = root->first_child; node != nullptr;) {
    if (IsHtmlElement(node, LXB_TAG_BASE)) {
      if (std::optional<std::string_view> href = Href(node)) return href;
    }
    node = Following(node, root, !IsElement(node, LXB_TAG_TEMPLATE));
  }
  return std::nullopt;
}

// ---- The table model ------------------------------------------------------

// A row group: the tr children of container from first up to end (exclusive,
// nullptr for all); head when the container is a thead.
struct RowGroup {
  Node* first;
  Node* end;
  bool head;
};

// The row groups of a table in the order of the table model: runs of the
// table's own tr children and its thead and tbody groups in tree order, then
// its tfoot groups.
std::vector<RowGroup> RowGroups(Node* table) {
  std::vector<RowGroup> groups, footers;
  bool inRun = false;  // whether the last group is a run of the table's own rows
  for (Node* child = table->first_child; child != nullptr; child = child->next) {
    if (IsElement(child, LXB_TAG_TR)) {
      if (!inRun) groups.push_back({child, nullptr, false});
      inRun = true;
    } else if (IsElement(child, LXB_TAG_THEAD) || IsElement(child, LXB_TAG_TBODY) ||
               IsElement(child, LXB_TAG_TFOOT)) {
      if (inRun) groups.back().end = child;
      (IsElement(child, LXB_TAG_TFOOT) ? footers : groups)
          .push_back({child->first_child, nullptr, IsElement(child, LXB_TAG_THEAD)});
      inRun = false;
    }
  }
  groups.insert(groups.end(), footers.begin(), footers.end());
  return groups;
}

// The next tr from `at` on within the group, or nullptr; `at` moves past it.
Node* NextRowOf(const RowGroup& group, Node*& at) {
  while (at != group.end && !IsElement(at, LXB_TAG_TR)) at = at->next;
  if (at == group.end) return nullptr;
  Node* row = at;
  at = at->next;
  return row;
}

// Walks the rows of the groups through a layout, one row per Next(). With
// a resolver (and a layout that keeps texts) the cells' links go along.
class RowCursor {
 public:
  RowCursor(const std::vector<RowGroup>& groups, const SpanNames& spans, GridLayout& layout,
            const LinkResolver* links = nullptr)
      : groups_(groups), spans_(spans), layout_(layout), resolver_(links) {
    if (!groups_.empty()) at_ = groups_.front().first;
  }

  bool Next() {
    while (group_ < groups_.size()) {
      if (Node* row = NextRowOf(groups_[group_], at_)) {
        row_ = row;
        layout_.BeginRow();
        for (Node* cell = row->first_child; cell != nullptr; cell = cell->next) {
          if (!IsCell(cell)) continue;
          if (layout_.keeps_text()) {
            CellText(cell, text_);
            if (resolver_ != nullptr) CellLinks(cell, *resolver_, links_);
          }
          layout_.AddCell(ParseColspan(Attribute(cell, spans_.colspan)),
                          ParseRowspan(Attribute(cell, spans_.rowspan)), text_, links_);
        }
        return true;
      }
      if (layout_.GroupHasMoreRows()) {
        row_ = nullptr;
        layout_.BeginRow();
        return true;
      }
      layout_.EndGroup();
      if (++group_ < groups_.size()) at_ = groups_[group_].first;
    }
    return false;
  }

 public:
  // The group of the row given last.
  const RowGroup& group() const { return groups_[group_]; }
  // The tr of the row given last; null for a row that only spans reach.
  const Node* row() const { return row_; }

 private:
  const std::vector<RowGroup>& groups_;
  const SpanNames& spans_;
  GridLayout& layout_;
  const LinkResolver* const resolver_;  // null: no links
  std::size_t group_ = 0;
  Node* at_ = nullptr;  // where the next row of the group is looked for
  Node* row_ = nullptr;
  std::string text_;                // the cell in hand
  std::vector<std::string> links_;  // the cell in hand
};

class LexborTable final : public GridTable {
 public:
  // links: resolves the cells' links; null when the page is read without.
  // memory: the page's, which the layouts count against.
  LexborTable(Node* table, const SpanNames& spans, std::int64_t maxSlots, const LinkResolver* links,
              ParseMemory& memory)
      : groups_(RowGroups(table)),
        layout_(true, maxSlots, &memory),
        cursor_(groups_, spans, layout_, links) {
    Measure(spans, maxSlots, memory);
    layout_.Widen(width_);
    for (Node* child = table->first_child; child != nullptr; child = child->next) {
      if (IsElement(child, LXB_TAG_CAPTION)) {
        CellText(child, caption_);
        break;
      }
    }
    if (caption_.empty()) caption_ = FirstField();
  }

  std::int64_t Width() const override { return width_; }
  bool Cut() const override { return rowsLeft_ != kAllRows; }
  std::int64_t Rows() const override { return rows_; }
  std::int64_t HeadRows() const override { return headRows_; }
  std::span<const std::string> Links(std::int64_t column) const override {
    if (column < 0 || column >= width_) return {};
    const SlotCell* cell = layout_.slots()[column];
    if (cell == nullptr) return {};
    return cell->links;
  }
  const std::string& Caption() const override { return caption_; }

  bool NextRow(std::vector<std::string_view>& fields) override {
    if (rowsLeft_ == 0 || !cursor_.Next()) return false;
    if (rowsLeft_ != kAllRows) --rowsLeft_;
    const std::vector<const SlotCell*>& slots = layout_.slots();
    fields.assign(width_, std::string_view());
    for (std::int64_t c = 0; c < width_; ++c) {
      if (slots[c] != nullptr) fields[c] = slots[c]->text;
    }
    return true;
  }

 private:
  // Slot (0, 0) holds the first cell of the first row, when that row has one.
  std::string FirstField() const {
    for (const RowGroup& group : groups_) {
      Node* at = group.first;
      Node* row = NextRowOf(group, at);
      if (row == nullptr) continue;
      for (Node* cell = row->first_child; cell != nullptr; cell = cell->next) {
        if (IsCell(cell)) return CellText(cell);
      }
      return {};
    }
    return {};
  }

  // Whether the row the cursor gave last belongs to the header, given that
  // every row before it does.
  bool IsHeadRow(const RowCursor& cursor) const {
    if (groups_.front().head) return &cursor.group() == &groups_.front();
    return cursor.row() != nullptr && IsHeadingRow(cursor.row());
  }

  // The grid's width, its header rows, and when it holds more than maxSlots
  // slots, the rows that fit (none when maxSlots is 0). The walk stops at
  // the first row that does not fit, so that a table of billions of slots
  // costs no more than maxSlots of them.
  void Measure(const SpanNames& spans, std::int64_t maxSlots, ParseMemory& memory) {
    GridLayout counting(false, maxSlots, &memory);
    RowCursor measure(groups_, spans, counting);
    std::int64_t rows = 0;
    std::int64_t headRows = 0;
    bool inHead = true;
    while (measure.Next()) {
      inHead = inHead && IsHeadRow(measure);
      if (inHead) ++headRows;
      if (counting.Overflowed()) {
        rowsLeft_ = std::max<std::int64_t>(rows, maxSlots > 0 ? 1 : 0);
        rows_ = rowsLeft_;
        headRows_ = std::min(headRows, rows_);
        if (rows == 0) width_ = counting.width();
        return;
      }
      ++rows;
      width_ = counting.width();
    }
    rows_ = rows;
    headRows_ = headRows;
  }

  static constexpr std::int64_t kAllRows = -1;

  std::vector<RowGroup> groups_;
  GridLayout layout_;
  RowCursor cursor_;
  std::int64_t width_ = 0;
  std::int64_t rowsLeft_ = kAllRows;  // of a cut table
  std::int64_t rows_ = 0;             // that NextRow gives
  std::int64_t headRows_ = 0;         // of those
  std::string caption_;
};

// ---- Finding the tables ---------------------------------------------------
//
// Every table element comes from a table start tag, and is the current node
// right after the parser has taken that tag. The parser's tokens pass through
// NoteTable on their way to the tree builder, which notes each new table by
// chaining it to the one before through the node's user field. After the
// parse, every ancestor of a noted table is marked through the same field,
// so that the walk over the tree enters only the branches that hold tables.

// A noted table's user field: the table noted before it, or this for none.
char kFirstTable;
// The user field of an ancestor of a table.
char kHoldsTable;

struct TableNotes {
  lxb_html_tokenizer_token_f treeBuilder;
  void* treeContext;
  Node* newest = nullptr;
};

lxb_html_token_t* NoteTable(lxb_html_tokenizer_t* tokenizer, lxb_html_token_t* token,
                            void* context) {
  auto* notes = static_cast<TableNotes*>(context);
  const bool tableStart =
      token->tag_id == LXB_TAG_TABLE && (token->type & LXB_HTML_TOKEN_TYPE_CLOSE) == 0;
  lxb_html_token_t* taken = notes->treeBuilder(tokenizer, token, notes->treeContext);
  if (tableStart) {
    Node* current = lxb_html_tree_current_node(static_cast<lxb_html_tree_t*>(notes->treeContext));
    if (current != nullptr && IsElement(current, LXB_TAG_TABLE) && current->user == nullptr) {
      current->user = notes->newest != nullptr ? static_cast<void*>(notes->newest) : &kFirstTable;
      notes->newest = current;
    }
  }
  return taken;
}

void MarkHolders(Node* newestTable) {
  for (Node* table = newestTable; table != nullptr;) {
    for (Node* n = table->parent; n != nullptr && n->user == nullptr; n = n->parent)
      n->user = &kHoldsTable;
    table = table->user == &kFirstTable ? nullptr : static_cast<Node*>(table->user);
  }
}

enum class ParseEnd { Parsed, OutOfMemory, Stopped };

// Between two pieces of the parse: the memory is not the parser's while
// keepGoing runs (the front end may allocate), and nothing jumps past it.
bool KeepGoing(ParseMemory& memory, const GridParseSettings& settings) {
  if (!settings.keepGoing) return true;
  memory.Deactivate();
  const bool go = settings.keepGoing();
  memory.Activate();
  return go;
}

// Hands the text to the parser settings.pieceBytes at a time, with
// settings.keepGoing asked between two of them, and gives back each piece of
// the text once it is taken: the parser keeps nothing of what it was handed
// (a token begun in one call and ended in the next is copied as it goes).
ParseEnd FeedPieces(lxb_html_document_t* parsed, ParseMemory& memory, PagePieces& text,
                    const GridParseSettings& settings) {
  const std::size_t step = std::max<std::size_t>(settings.pieceBytes, 1);
  std::size_t fed = 0;
  for (std::size_t i = 0; i < text.count(); ++i) {
    std::string_view rest = text.At(i);
    while (!rest.empty()) {
      if (fed > 0 && fed % step == 0 && !KeepGoing(memory, settings)) return ParseEnd::Stopped;
      const std::string_view bytes = rest.substr(0, step - fed % step);
      const auto* data = reinterpret_cast<const lxb_char_t*>(bytes.data());
      if (lxb_html_document_parse_chunk(parsed, data, bytes.size()) != LXB_STATUS_OK) {
        return ParseEnd::OutOfMemory;
      }
      fed += bytes.size();
      rest.remove_prefix(bytes.size());
    }
    text.Release(i);
  }
  return ParseEnd::Parsed;
}

// Hands the text to a new document's parser (FeedPieces), noting its tables.
ParseEnd FeedParser(ParseMemory& memory, PagePieces& text, const GridParseSettings& settings,
                    lxb_html_document_t** document, Node** newestTable) {
  lxb_html_document_t* parsed = lxb_html_document_create();
  if (parsed == nullptr) return ParseEnd::OutOfMemory;
  lxb_html_document_scripting_set(parsed, false);
  if (!SizeNameTables(lxb_dom_interface_document(parsed), text.size()) ||
      lxb_html_document_parse_chunk_begin(parsed) != LXB_STATUS_OK) {
    return ParseEnd::OutOfMemory;
  }
  auto* parser = static_cast<lxb_html_parser_t*>(parsed->dom_document.parser);
  lxb_html_tokenizer_t* tokenizer = parser->tkz;
  TableNotes notes{tokenizer->callback_token_done, tokenizer->callback_token_ctx};
  lxb_html_tokenizer_callback_token_done_set(tokenizer, NoteTable, &notes);
  TokenLimits limits{};
  limits.keepLinks = settings.keepLinks;
  limits.memory = &memory;
  LimitTokens(tokenizer, limits);
  const ParseEnd fed = FeedPieces(parsed, memory, text, settings);
  if (fed != ParseEnd::Parsed) return fed;
  if (lxb_html_document_parse_chunk_end(parsed) != LXB_STATUS_OK) return ParseEnd::OutOfMemory;
  *document = parsed;
  *newestTable = notes.newest;
  return ParseEnd::Parsed;
}

// Parses the text into a document held by memory (FeedParser). A parse that
// does not end Parsed leaves its document to the memory, which takes it all
// back when it ends. Nothing on the way may need a destructor: running out
// of memory jumps back to setjmp.
ParseEnd Parse(ParseMemory& memory, PagePieces& text, const GridParseSettings& settings,
               lxb_html_document_t** document, Node** newestTable) {
  std::jmp_buf exhausted;
  memory.Guard(&exhausted);
  if (setjmp(exhausted) != 0) {
    memory.Guard(nullptr);
    return ParseEnd::OutOfMemory;
  }
  const ParseEnd end = FeedParser(memory, text, settings, document, newestTable);
  memory.Guard(nullptr);
  return end;
}

bool HoldsTable(const Node* node) { return node->user != nullptr; }

// The first node from `node` on among its siblings that holds a table (or
// is one), or nullptr.
Node* HolderFrom(Node* node) {
  while (node != nullptr && !HoldsTable(node)) node = node->next;
  return node;
}

Node* LeftmostHolder(Node* node) {
  while (Node* child = HolderFrom(node->first_child)) node = child;
  return node;
}

// The node after `node` in post-order within root's subtree, among the nodes
// that hold tables (root itself is never visited), or nullptr after the last.
// Iterative: a page may nest tables tens of thousands deep.
Node* PostOrderNext(Node* node, Node* root) {
  if (Node* sibling = HolderFrom(node->next)) return LeftmostHolder(sibling);
  return node->parent == root ? nullptr : node->parent;
}

// Makes the memory the parser's for as long as it lives.
class ActiveMemory {
 public:
  explicit ActiveMemory(ParseMemory& memory) : memory_(memory) { memory_.Activate(); }
  ActiveMemory(const ActiveMemory&) = delete;
  ActiveMemory& operator=(const ActiveMemory&) = delete;
  ~ActiveMemory() { memory_.Deactivate(); }

 private:
  ParseMemory& memory_;
};

}  // namespace

struct GridPage::State {
  explicit State(const ParseBudget& budget) : memory(budget) {}

  ParseMemory memory;  // holds the parsed document; it goes with it
  Node* root = nullptr;
  Node* next = nullptr;  // the next node to look at in post-order
  std::optional<SpanNames> spans;
  std::optional<LinkResolver> links;  // when the page is read with links
  std::optional<LexborTable> table;
};

GridPage::GridPage(PagePieces pageBytes, const GridParseSettings& settings,
                   std::string_view transportEncoding) {
  lxb_html_document_t* document = nullptr;
  Node* newestTable = nullptr;
  const ParseBudget budget = settings.memoryBudget != 0 ? ParseBudget{settings.memoryBudget}
                             : settings.parseBudget.bytes != 0
                                 ? settings.parseBudget
                                 : DefaultParseBudget(pageBytes.size());
  try {
    state_ = std::make_unique<State>(budget);
    PagePieces text = DecodePage(std::move(pageBytes), transportEncoding);
    ParseEnd end;
    {
      const ActiveMemory active(state_->memory);
      end = Parse(state_->memory, text, settings, &document, &newestTable);
    }
    if (end == ParseEnd::Stopped) throw RunStopped{};
    if (end == ParseEnd::OutOfMemory && state_->memory.budget_spent()) {
      throw MemoryBudgetFailure(state_->memory.budget());
    }
    if (end == ParseEnd::OutOfMemory) throw RunFailure("Out of memory");
  } catch (const std::bad_alloc&) {
    throw RunFailure("Out of memory");
  }
  MarkHolders(newestTable);
  state_->spans.emplace(lxb_dom_interface_document(document));
  state_->root = lxb_dom_interface_node(document);
  if (settings.keepLinks) {
    state_->links.emplace(PageBaseUrl(settings.pageLocation, FirstBaseHref(state_->root)));
  }
  if (Node* first = HolderFrom(state_->root->first_child)) state_->next = LeftmostHolder(first);
}

GridPage::~GridPage() = default;

ParseMemory& GridPage::memory() { return state_->memory; }

GridTable* GridPage::NextTable(std::int64_t maxSlots) {
  State& s = *state_;
  s.table.reset();
  while (s.next != nullptr) {
    Node* node = s.next;
    s.next = PostOrderNext(node, s.root);
    if (IsElement(node, LXB_TAG_TABLE)) {
      s.table.emplace(node, *s.spans, std::max<std::int64_t>(maxSlots, 0),
                      s.links ? &*s.links : nullptr, s.memory);
      return &*s.table;
    }
  }
  return nullptr;
}

}  // namespace nimbrell
