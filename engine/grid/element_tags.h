#pragma once

// Which element a node of a parsed page is, told by its tag.

#include <array>
#include <initializer_list>

#include "lexbor/dom/interfaces/node.h"
#include "lexbor/tag/const.h"

namespace nimbrell {

inline bool IsElement(const lxb_dom_node_t* node, lxb_tag_id_t tag) {
  return node->type == LXB_DOM_NODE_TYPE_ELEMENT && node->local_name == tag;
}

inline bool IsHtmlElement(const lxb_dom_node_t* node, lxb_tag_id_t tag) {
  return IsElement(node, tag) && node->ns == LXB_NS_HTML;
}

// A set of the tags lexbor knows by name, asked in one look. The tags of a
// page's own elements, numbered past those, are in no set.
class TagSet {
 public:
  constexpr TagSet(std::initializer_list<lxb_tag_id_t> tags) {
    for (const lxb_tag_id_t tag : tags) has_[tag] = true;
  }

  constexpr bool Has(lxb_tag_id_t tag) const { return tag < has_.size() && has_[tag]; }

  // Whether the node is an element of one of the tags, in any namespace.
  bool HasElement(const lxb_dom_node_t* node) const {
    return node->type == LXB_DOM_NODE_TYPE_ELEMENT && Has(node->local_name);
  }

  // The same in the HTML namespace.
  bool HasHtmlElement(const lxb_dom_node_t* node) const {
    return HasElement(node) && node->ns == LXB_NS_HTML;
  }

 private:
  std::array<bool, LXB_TAG__LAST_ENTRY> has_{};
};

}  // namespace nimbrell
