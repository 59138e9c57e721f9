#include "grid/cell_content.h"

#include <array>

#include "grid/element_tags.h"
#include "lexbor/dom/interfaces/attr_const.h"
#include "lexbor/dom/interfaces/character_data.h"
#include "lexbor/dom/interfaces/element.h"

namespace nimbrell {
namespace {

using Node = lxb_dom_node_t;

// ---- Text -----------------------------------------------------------------

// Elements whose whole subtree a cell's text leaves out, in any namespace.
constexpr TagSet kLeftOut = {LXB_TAG_TABLE, LXB_TAG_SCRIPT, LXB_TAG_STYLE, LXB_TAG_TEMPLATE};

bool IsLeftOut(const Node* node) { return kLeftOut.HasElement(node); }

// Elements whose start and end each count as a blank.
constexpr TagSet kBlocks = {
    LXB_TAG_ADDRESS,  LXB_TAG_ARTICLE,    LXB_TAG_ASIDE,  LXB_TAG_BLOCKQUOTE, LXB_TAG_DD,
    LXB_TAG_DETAILS,  LXB_TAG_DIALOG,     LXB_TAG_DIV,    LXB_TAG_DL,         LXB_TAG_DT,
    LXB_TAG_FIELDSET, LXB_TAG_FIGCAPTION, LXB_TAG_FIGURE, LXB_TAG_FOOTER,     LXB_TAG_FORM,
    LXB_TAG_H1,       LXB_TAG_H2,         LXB_TAG_H3,     LXB_TAG_H4,         LXB_TAG_H5,
    LXB_TAG_H6,       LXB_TAG_HEADER,     LXB_TAG_HGROUP, LXB_TAG_HR,         LXB_TAG_LI,
    LXB_TAG_MAIN,     LXB_TAG_NAV,        LXB_TAG_OL,     LXB_TAG_P,          LXB_TAG_PRE,
    LXB_TAG_SECTION,  LXB_TAG_SUMMARY,    LXB_TAG_UL,
};

bool IsBlock(const Node* node) { return kBlocks.HasElement(node); }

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

// Takes the node into the text; true when its children are to come next.
bool TakeNode(Node* node, std::string& out, bool& blank) {
  if (node->type == LXB_DOM_NODE_TYPE_TEXT || node->type == LXB_DOM_NODE_TYPE_CDATA_SECTION) {
    const lexbor_str_t& data = lxb_dom_interface_character_data(node)->data;
    AppendCollapsed(out, {reinterpret_cast<const char*>(data.data), data.length}, blank);
  } else if (IsElement(node, LXB_TAG_BR)) {
    blank = true;
  } else if (!IsLeftOut(node)) {
    if (IsBlock(node)) blank = true;
    return node->first_child != nullptr;
  }
  return false;
}

// The node after `node` and its subtree within the element, or nullptr:
// up to the next sibling, ending the blocks on the way.
Node* LeaveNode(Node* node, const Node* element, bool& blank) {
  while (node != element && node->next == nullptr) {
    node = node->parent;
    if (IsBlock(node)) blank = true;
  }
  return node == element ? nullptr : node->next;
}

}  // namespace

void ContentText(Node* element, std::string& out) {
  out.clear();
  bool blank = false;
  for (Node* node = element->first_child; node != nullptr;) {
    node = TakeNode(node, out, blank) ? node->first_child : LeaveNode(node, element, blank);
  }
}

std::string ContentText(Node* element) {
  std::string out;
  ContentText(element, out);
  return out;
}

void ContentLinks(Node* element, const LinkResolver& resolver, std::vector<std::string>& links) {
  links.clear();
  for (Node* node = element->first_child; node != nullptr;) {
    const bool isElement = node->type == LXB_DOM_NODE_TYPE_ELEMENT;
    if (isElement && IsHtmlElement(node, LXB_TAG_A)) {
      if (std::optional<std::string_view> href = Href(node))
        links.push_back(resolver.Resolve(*href));
    }
    node = Following(node, element, isElement && !IsLeftOut(node));
  }
}

std::optional<std::string_view> FirstBaseHref(Node* root) {
  for (Node* node = root->first_child; node != nullptr;) {
    if (IsHtmlElement(node, LXB_TAG_BASE)) {
      if (std::optional<std::string_view> href = Href(node)) return href;
    }
    node = Following(node, root, !IsElement(node, LXB_TAG_TEMPLATE));
  }
  return std::nullopt;
}

}  // namespace nimbrell
