#pragma once

// What a table takes from the content of a cell or a caption of the parsed
// page: its text, laid flat as a browser shows it, and its links.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid/link_resolver.h"
#include "grid/token_limits.h"

namespace nimbrell {

// The attributes the links are read from, kept through the parse when the
// page is read with links: the href of an a, and of the page's base.
inline constexpr std::array<KeptAttribute, 2> kLinkAttributes = {{
    {LXB_TAG_A, "href"},
    {LXB_TAG_BASE, "href"},
}};

// The text of an element's content in out (emptied first): text nodes, a
// blank for each br and for the start and the end of each block element,
// nested tables, scripts, styles and templates left out; blanks (controls,
// U+0020, U+00A0) collapsed and trimmed.
void ContentText(lxb_dom_node_t* element, std::string& out);
std::string ContentText(lxb_dom_node_t* element);

// The links of an element's content in links (emptied first): the href of
// each HTML a element in it, in tree order, resolved; what ContentText
// leaves out holds none of them.
void ContentLinks(lxb_dom_node_t* element, const LinkResolver& resolver,
                  std::vector<std::string>& links);

// The href of the document's first HTML base element that has one. A
// template's content is no part of the document.
std::optional<std::string_view> FirstBaseHref(lxb_dom_node_t* root);

}  // namespace nimbrell
