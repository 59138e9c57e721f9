#include "grid_tables.h"

#include <csetjmp>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "grid_layout.h"
#include "lexbor/dom/interfaces/character_data.h"
#include "lexbor/dom/interfaces/element.h"
#include "lexbor/html/interfaces/document.h"
#include "page_encoding.h"
#include "parse_memory.h"
#include "run_failure.h"

namespace nimbrell {
namespace {

using Node = lxb_dom_node_t;

bool IsElement(const Node* node, lxb_tag_id_t tag) {
  return node->type == LXB_DOM_NODE_TYPE_ELEMENT && node->local_name == tag;
}

// Elements whose whole subtree a cell's text leaves out, in any namespace.
bool IsLeftOut(const Node* node) {
  if (node->type != LXB_DOM_NODE_TYPE_ELEMENT) return false;
  switch (node->local_name) {
    case LXB_TAG_TABLE: case LXB_TAG_SCRIPT: case LXB_TAG_STYLE: case LXB_TAG_TEMPLATE:
      return true;
    default:
      return false;
  }
}

// Elements whose start and end each count as a blank.
bool IsBlock(const Node* node) {
  if (node->type != LXB_DOM_NODE_TYPE_ELEMENT) return false;
  switch (node->local_name) {
    case LXB_TAG_ADDRESS: case LXB_TAG_ARTICLE: case LXB_TAG_ASIDE: case LXB_TAG_BLOCKQUOTE:
    case LXB_TAG_DD: case LXB_TAG_DETAILS: case LXB_TAG_DIALOG: case LXB_TAG_DIV:
    case LXB_TAG_DL: case LXB_TAG_DT: case LXB_TAG_FIELDSET: case LXB_TAG_FIGCAPTION:
    case LXB_TAG_FIGURE: case LXB_TAG_FOOTER: case LXB_TAG_FORM: case LXB_TAG_H1:
    case LXB_TAG_H2: case LXB_TAG_H3: case LXB_TAG_H4: case LXB_TAG_H5: case LXB_TAG_H6:
    case LXB_TAG_HEADER: case LXB_TAG_HGROUP: case LXB_TAG_HR: case LXB_TAG_LI:
    case LXB_TAG_MAIN: case LXB_TAG_NAV: case LXB_TAG_OL: case LXB_TAG_P: case LXB_TAG_PRE:
    case LXB_TAG_SECTION: case LXB_TAG_SUMMARY: case LXB_TAG_UL:
      return true;
    default:
      return false;
  }
}

// Appends text with every run of blanks (controls, U+0020, U+00A0) as one
// blank, never one at the start; `blank` carries a pending blank across calls.
void AppendCollapsed(std::string& out, std::string_view text, bool& blank) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool nbsp = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0;
    if (c <= 0x20 || c == 0x7F || nbsp) {
      blank = true;
      if (nbsp) ++i;
      continue;
    }
    if (blank && !out.empty()) out.push_back(' ');
    blank = false;
    out.push_back(static_cast<char>(c));
  }
}

// The text of an element's content: text nodes, a blank for each br and for
// the start and the end of each block element, nested tables, scripts,
// styles and templates left out; blanks collapsed and trimmed.
std::string CellText(Node* cell) {
  std::string out;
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
  return out;
}

std::string_view Attribute(Node* element, std::string_view name) {
  std::size_t length = 0;
  const lxb_char_t* value = lxb_dom_element_get_attribute(
      lxb_dom_interface_element(element), reinterpret_cast<const lxb_char_t*>(name.data()),
      name.size(), &length);
  return value == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(value), length);
}

bool IsCell(const Node* node) { return IsElement(node, LXB_TAG_TD) || IsElement(node, LXB_TAG_TH); }

// The rows of a table in the order of the table model: runs of the table's
// own tr children and its thead and tbody groups in tree order, then its
// tfoot groups. Each inner list is one row group.
std::vector<std::vector<Node*>> RowGroups(Node* table) {
  std::vector<std::vector<Node*>> groups, footers;
  bool inRun = false;  // whether the last group is a run of the table's own rows
  const auto rowsOf = [](Node* group) {
    std::vector<Node*> rows;
    for (Node* n = group->first_child; n != nullptr; n = n->next) {
      if (IsElement(n, LXB_TAG_TR)) rows.push_back(n);
    }
    return rows;
  };
  for (Node* child = table->first_child; child != nullptr; child = child->next) {
    if (IsElement(child, LXB_TAG_TR)) {
      if (!inRun) groups.emplace_back();
      groups.back().push_back(child);
      inRun = true;
    } else if (IsElement(child, LXB_TAG_THEAD) || IsElement(child, LXB_TAG_TBODY)) {
      groups.push_back(rowsOf(child));
      inRun = false;
    } else if (IsElement(child, LXB_TAG_TFOOT)) {
      footers.push_back(rowsOf(child));
      inRun = false;
    }
  }
  for (auto& footer : footers) groups.push_back(std::move(footer));
  return groups;
}

// Walks the rows of the groups through a layout, one row per Next().
class RowCursor {
 public:
  RowCursor(const std::vector<std::vector<Node*>>& groups, GridLayout& layout, bool withText)
      : groups_(groups), layout_(layout), withText_(withText) {}

  bool Next() {
    while (group_ < groups_.size()) {
      const std::vector<Node*>& rows = groups_[group_];
      if (row_ < rows.size()) {
        layout_.BeginRow();
        for (Node* cell = rows[row_]->first_child; cell != nullptr; cell = cell->next) {
          if (!IsCell(cell)) continue;
          GridLayout::Text text;
          if (withText_) text = std::make_shared<const std::string>(CellText(cell));
          layout_.AddCell(ParseColspan(Attribute(cell, "colspan")),
                          ParseRowspan(Attribute(cell, "rowspan")), std::move(text));
        }
        ++row_;
        return true;
      }
      if (layout_.GroupHasMoreRows()) {
        layout_.BeginRow();
        return true;
      }
      layout_.EndGroup();
      ++group_;
      row_ = 0;
    }
    return false;
  }

 private:
  const std::vector<std::vector<Node*>>& groups_;
  GridLayout& layout_;
  bool withText_;
  std::size_t group_ = 0;
  std::size_t row_ = 0;
};

class LexborTable final : public GridTable {
 public:
  explicit LexborTable(Node* table) : groups_(RowGroups(table)), cursor_(groups_, layout_, true) {
    GridLayout counting;
    RowCursor measure(groups_, counting, false);
    while (measure.Next()) {}
    width_ = counting.width();
    height_ = counting.height();
    layout_.Widen(width_);
    for (Node* child = table->first_child; child != nullptr; child = child->next) {
      if (IsElement(child, LXB_TAG_CAPTION)) {
        caption_ = CellText(child);
        break;
      }
    }
    if (caption_.empty()) caption_ = FirstField();
  }

  std::int64_t Width() const override { return width_; }
  std::int64_t Height() const override { return height_; }
  const std::string& Caption() const override { return caption_; }

  bool NextRow(std::vector<std::string_view>& fields) override {
    if (!cursor_.Next()) return false;
    const std::vector<const std::string*>& slots = layout_.slots();
    fields.assign(width_, std::string_view());
    for (std::int64_t c = 0; c < width_; ++c) {
      if (slots[c] != nullptr) fields[c] = *slots[c];
    }
    return true;
  }

 private:
  // Slot (0, 0) holds the first cell of the first row, when that row has one.
  std::string FirstField() const {
    for (const std::vector<Node*>& rows : groups_) {
      if (rows.empty()) continue;
      for (Node* cell = rows.front()->first_child; cell != nullptr; cell = cell->next) {
        if (IsCell(cell)) return CellText(cell);
      }
      return {};
    }
    return {};
  }

  std::vector<std::vector<Node*>> groups_;
  GridLayout layout_;
  RowCursor cursor_;
  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  std::string caption_;
};

// Parses the text into a document held by memory; false when memory ran out.
// Nothing here may need a destructor: running out jumps back to setjmp.
bool Parse(ParseMemory& memory, const std::string& text, lxb_html_document_t** document) {
  std::jmp_buf exhausted;
  memory.Guard(&exhausted);
  if (setjmp(exhausted) != 0) {
    memory.Guard(nullptr);
    return false;
  }
  lxb_html_document_t* parsed = lxb_html_document_create();
  if (parsed != nullptr) {
    lxb_html_document_scripting_set(parsed, false);
    if (lxb_html_document_parse(parsed, reinterpret_cast<const lxb_char_t*>(text.data()),
                                text.size()) != LXB_STATUS_OK) {
      parsed = nullptr;
    }
  }
  memory.Guard(nullptr);
  *document = parsed;
  return parsed != nullptr;
}

Node* LeftmostLeaf(Node* node) {
  while (node->first_child != nullptr) node = node->first_child;
  return node;
}

// The node after `node` in post-order within root's subtree (root itself is
// never visited), or nullptr after the last. Iterative: a page may nest
// tables tens of thousands deep.
Node* PostOrderNext(Node* node, Node* root) {
  if (node->next != nullptr) return LeftmostLeaf(node->next);
  return node->parent == root ? nullptr : node->parent;
}

}  // namespace

struct GridPage::State {
  explicit State(ParseMemory::Source source) : memory(source) {}
  ParseMemory memory;  // holds the parsed document; it goes with it
  Node* root = nullptr;
  Node* next = nullptr;  // the next node to look at in post-order
  std::optional<LexborTable> table;
};

GridPage::GridPage(std::string pageBytes, ParseMemory::Source source)
    : state_(std::make_unique<State>(source)) {
  lxb_html_document_t* document = nullptr;
  try {
    const std::string text = DecodePage(std::move(pageBytes));
    state_->memory.Activate();
    const bool parsed = Parse(state_->memory, text, &document);
    state_->memory.Deactivate();
    if (!parsed) throw RunFailure("Out of memory");
  } catch (const std::bad_alloc&) {
    throw RunFailure("Out of memory");
  }
  state_->root = lxb_dom_interface_node(document);
  if (state_->root->first_child != nullptr) state_->next = LeftmostLeaf(state_->root->first_child);
}

GridPage::~GridPage() = default;

GridTable* GridPage::NextTable() {
  State& s = *state_;
  s.table.reset();
  while (s.next != nullptr) {
    Node* node = s.next;
    s.next = PostOrderNext(node, s.root);
    if (IsElement(node, LXB_TAG_TABLE)) {
      s.table.emplace(node);
      return &*s.table;
    }
  }
  return nullptr;
}

void ReadGridTables(std::string_view pageBytes, const GridTableVisitor& visit,
                    ParseMemory::Source source) {
  GridPage page(std::string(pageBytes), source);
  while (GridTable* table = page.NextTable()) visit(*table);
}

}  // namespace nimbrell
