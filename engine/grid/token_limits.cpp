#include "grid/token_limits.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "grid/element_tags.h"
#include "lexbor/core/mraw.h"
#include "lexbor/html/tag.h"
#include "lexbor/html/token.h"
#include "lexbor/html/tree.h"
#include "lexbor/html/tree/active_formatting.h"
#include "lexbor/html/tree/insertion_mode.h"
#include "lexbor/html/tree/open_elements.h"
#include "memory/parse_memory.h"
#include "text/html_whitespace.h"

namespace nimbrell {
namespace {

// ---- Attributes -------------------------------------------------------------

// The attributes the tree builder reads: the type of an input (a hidden one
// stays in a table), the font attributes that end foreign content, and the
// encoding that makes an annotation-xml hold HTML.
constexpr std::array<KeptAttribute, 5> kTreeBuilderNames = {{
    {LXB_TAG_INPUT, "type"},
    {LXB_TAG_FONT, "color"},
    {LXB_TAG_FONT, "face"},
    {LXB_TAG_FONT, "size"},
    {LXB_TAG_ANNOTATION_XML, "encoding"},
}};

// A tag's kept attributes are told apart by a bit each.
static_assert(kTreeBuilderNames.size() + ReadAttributes::kMost <= 32);

std::string_view NameOf(const lxb_html_token_attr_t* attr) {
  const lexbor_hash_entry_t& entry = attr->name->entry;
  return {reinterpret_cast<const char*>(lexbor_hash_entry_str(&entry)), entry.length};
}

// The place of the tag's attribute in names, or -1.
int PlaceIn(std::span<const KeptAttribute> names, lxb_tag_id_t tag,
            const lxb_html_token_attr_t* attr) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool tagFits = names[i].tag == tag || names[i].tag == kAnyTag;
    if (tagFits && names[i].name == NameOf(attr)) return static_cast<int>(i);
  }
  return -1;
}

// The attribute's place in kTreeBuilderNames for the tag, followed by the
// names read; -1 when it is not kept.
int KeptIndex(lxb_tag_id_t tag, const lxb_html_token_attr_t* attr, const ReadAttributes& read) {
  if (attr->name == nullptr) return -1;
  if (const int place = PlaceIn(kTreeBuilderNames, tag, attr); place >= 0) return place;
  const int place = PlaceIn(read.names(), tag, attr);
  return place < 0 ? -1 : static_cast<int>(kTreeBuilderNames.size()) + place;
}

// The tokenizer takes a tag's attributes from a pool it empties only when
// the parse ends: on a long table with an attribute in every row, an entry
// a row held to the end for nothing. An attribute dropped here gives its
// entry back, and so do the ones the tree builder was handed, once it is
// done with the tag (an element keeps the value itself, not the entry).
// A dropped value stays where it is: handing a million small values back
// to the text memory costs more time and memory (its record of free
// pieces) than it frees.
void DropAttribute(lxb_html_tokenizer_t* tokenizer, lxb_html_token_t* token,
                   lxb_html_token_attr_t* attr) {
  lxb_html_token_attr_delete(token, attr, tokenizer->dobj_token_attr);
}

void GiveBackAttributes(lxb_html_tokenizer_t* tokenizer, lxb_html_token_t* token) {
  while (token->attr_first != nullptr) {
    lxb_html_token_attr_delete(token, token->attr_first, tokenizer->dobj_token_attr);
  }
}

// Drops every attribute of the tag but the first of each kept name, in one
// pass: the tokenizer is told to leave repeated names to us.
void KeepReadAttributes(lxb_html_tokenizer_t* tokenizer, lxb_html_token_t* token,
                        const ReadAttributes& read) {
  std::uint32_t seen = 0;
  lxb_html_token_attr_t* attr = token->attr_first;
  while (attr != nullptr) {
    lxb_html_token_attr_t* next = attr->next;
    const int kept = KeptIndex(token->tag_id, attr, read);
    if (kept >= 0 && (seen & (1u << kept)) == 0) {
      seen |= 1u << kept;
    } else {
      DropAttribute(tokenizer, token, attr);
    }
    attr = next;
  }
}

// ---- Depth ------------------------------------------------------------------

// Elements the depth limit never closes: the table structure, the document's
// own elements, and those whose closing would leave the tree builder in a
// mode that no longer fits (template, select).
constexpr TagSet kStaysOpen = {
    LXB_TAG_HTML,   LXB_TAG_HEAD,  LXB_TAG_BODY,    LXB_TAG_FRAMESET, LXB_TAG_TEMPLATE,
    LXB_TAG_SELECT, LXB_TAG_TABLE, LXB_TAG_CAPTION, LXB_TAG_COLGROUP, LXB_TAG_THEAD,
    LXB_TAG_TBODY,  LXB_TAG_TFOOT, LXB_TAG_TR,      LXB_TAG_TD,       LXB_TAG_TH,
};

bool StaysOpen(const lxb_dom_node_t* node) { return kStaysOpen.HasHtmlElement(node); }

// Elements that put a marker on the list of active formatting elements.
bool SetsMarker(lxb_tag_id_t tag) {
  return tag == LXB_TAG_APPLET || tag == LXB_TAG_MARQUEE || tag == LXB_TAG_OBJECT;
}

// Closes the current node as its end tag would, less the end tags it implies:
// a formatting element leaves the list of active formatting elements (else
// every later text would open a copy of it again), and an element that set a
// marker takes the marker and what follows it along.
void CloseCurrent(lxb_html_tree_t* tree) {
  lxb_dom_node_t* node = lxb_html_tree_open_elements_pop(tree);
  if (node->ns != LXB_NS_HTML) return;
  if (SetsMarker(node->local_name)) {
    lxb_html_tree_active_formatting_up_to_last_marker(tree);
  } else if (lxb_html_tag_is_category(node->local_name, LXB_NS_HTML,
                                      LXB_HTML_TAG_CATEGORY_FORMATTING)) {
    lxb_html_tree_active_formatting_remove_by_node(tree, node);
  }
}

// Makes room for the element a start tag may open. The element closed is
// one the page never ended: it counts as built beyond the page.
void KeepDepth(TokenLimits& limits, const lxb_html_token_t* token) {
  lxb_html_tree_t* tree = limits.tree;
  if (token->type & LXB_HTML_TOKEN_TYPE_CLOSE || lxb_html_tag_is_void(token->tag_id)) return;
  if (tree->open_elements->length < kMaxOpenElements) return;
  if (StaysOpen(lxb_html_tree_current_node(tree))) return;
  CloseCurrent(tree);
  if (limits.memory != nullptr) limits.memory->NoteBeyondPage(1);
}

// Template and select stay open at the limit, and each can hold the other
// (a select holds a template, a template anything): a start tag of either
// that finds the limit reached, the current node being one that stays open,
// is dropped, so what it holds goes into the element at the limit. Its end
// tag is owed: dropped in turn when it comes, so that it does not end the
// element at the limit or one outside it.
bool NestsWithoutBound(lxb_tag_id_t tag) {
  return tag == LXB_TAG_TEMPLATE || tag == LXB_TAG_SELECT;
}

std::size_t& SkippedStarts(TokenLimits& limits, lxb_tag_id_t tag) {
  return tag == LXB_TAG_TEMPLATE ? limits.skippedTemplates : limits.skippedSelects;
}

// Whether the token is a start tag dropped at the limit, or the end tag of
// one.
bool SkipPastTheLimit(TokenLimits& limits, const lxb_html_token_t* token) {
  if (!NestsWithoutBound(token->tag_id)) return false;
  std::size_t& skipped = SkippedStarts(limits, token->tag_id);
  if ((token->type & LXB_HTML_TOKEN_TYPE_CLOSE) != 0) {
    if (skipped == 0) return false;
    --skipped;
    return true;
  }
  if (limits.tree->open_elements->length < kMaxOpenElements) return false;
  ++skipped;
  return true;
}

// ---- Tables -----------------------------------------------------------------

// Tables nest only through a cell or a caption: a table that opens in a row,
// row group or table ends the open table first, in the tree builder itself.

bool IsTableEnd(const lxb_html_token_t* token) {
  return token->tag_id == LXB_TAG_TABLE && (token->type & LXB_HTML_TOKEN_TYPE_CLOSE) != 0;
}

bool IsTableStart(const lxb_html_token_t* token) {
  return token->tag_id == LXB_TAG_TABLE && (token->type & LXB_HTML_TOKEN_TYPE_CLOSE) == 0;
}

bool HoldsNestedTable(const lxb_dom_node_t* node) {
  if (node->ns != LXB_NS_HTML) return false;
  return node->local_name == LXB_TAG_TD || node->local_name == LXB_TAG_TH ||
         node->local_name == LXB_TAG_CAPTION;
}

// The place among the open elements of the table that an end tag for a table
// would end, or none when a template or the root comes before any table.
std::optional<std::size_t> InnermostTable(const lxb_html_tree_t* tree) {
  const lexbor_array_t* open = tree->open_elements;
  for (std::size_t i = open->length; i-- > 0;) {
    const auto* node = static_cast<const lxb_dom_node_t*>(open->list[i]);
    if (node->ns != LXB_NS_HTML) continue;
    if (node->local_name == LXB_TAG_TABLE) return i;
    if (node->local_name == LXB_TAG_TEMPLATE || node->local_name == LXB_TAG_HTML) break;
  }
  return std::nullopt;
}

const lxb_dom_node_t* OpenElement(const lxb_html_tree_t* tree, std::size_t place) {
  return static_cast<const lxb_dom_node_t*>(tree->open_elements->list[place]);
}

// Hands the tree builder an end tag for a table, placed where the token that
// comes next is (where a parse error it notes points). From a cell or a
// caption it ends those, the row and the row group on its way, then the
// table, and picks the mode anew, as the page's own end tag would.
bool EndTable(TokenLimits& limits, lxb_html_tokenizer_t* tokenizer, const lxb_html_token_t* token) {
  lxb_html_token_t end{};
  end.begin = token->begin;
  end.end = token->end;
  end.tag_id = LXB_TAG_TABLE;
  end.type = LXB_HTML_TOKEN_TYPE_CLOSE;
  return limits.next(tokenizer, &end, limits.nextContext) != nullptr;
}

// Notes that the table at the place is owed one more end tag.
void Owe(TokenLimits& limits, std::size_t place) {
  if (place >= limits.owed.size()) return;
  const lxb_dom_node_t* table = OpenElement(limits.tree, place);
  OwedEndTags& owed = limits.owed[place];
  if (owed.table != table) owed = {table, 0};
  ++owed.count;
}

// Before a table opens in a cell or caption with the open elements at the
// limit, ends the innermost table, so the new one opens beside it; notes the
// end tag the page still owes the ended one. False when the tree builder
// failed (out of memory).
bool KeepTableDepth(TokenLimits& limits, lxb_html_tokenizer_t* tokenizer,
                    const lxb_html_token_t* token) {
  lxb_html_tree_t* tree = limits.tree;
  if (!IsTableStart(token) || tree->open_elements->length < kMaxOpenElements) return true;
  if (!HoldsNestedTable(lxb_html_tree_current_node(tree))) return true;
  const std::optional<std::size_t> inner = InnermostTable(tree);
  if (!inner) return true;
  if (!EndTable(limits, tokenizer, token)) return false;
  limits.endedEarly = true;
  const std::optional<std::size_t> outer = InnermostTable(tree);
  if (outer && *outer < *inner) Owe(limits, *outer);
  return true;
}

// Whether the end tag is one the page owes a table ended early: it must not
// end the table outside that one.
bool TakeOwedEndTag(TokenLimits& limits, const lxb_html_token_t* token) {
  if (!limits.endedEarly || !IsTableEnd(token)) return false;
  const std::optional<std::size_t> inner = InnermostTable(limits.tree);
  if (!inner || *inner >= limits.owed.size()) return false;
  OwedEndTags& owed = limits.owed[*inner];
  if (owed.table != OpenElement(limits.tree, *inner) || owed.count == 0) return false;
  --owed.count;
  return true;
}

// ---- Whitespace between rows -----------------------------------------------

// The tree builder puts a text token that is all whitespace, met with a
// table, row group or row as the current node, into that element as a text
// node and does nothing else. No cell or caption holds such a node, so the
// tables never read it; on a long table it is a node for every row. A page's
// text comes as one token from tag to tag, so a whitespace token is never
// joined to text that follows it, except where these limits drop a tag in
// between: there (at the depth limit, or with a table ended early) the
// whitespace is kept. Inside a template the tree is left as it is.

bool IsWhitespaceText(const lxb_html_token_t* token) {
  if (token->tag_id != LXB_TAG__TEXT || token->null_count != 0) return false;
  for (const lxb_char_t* p = token->text_start; p < token->text_end; ++p) {
    if (!IsHtmlWhitespace(*p)) return false;
  }
  return true;
}

constexpr TagSet kHoldsTableText = {LXB_TAG_TABLE, LXB_TAG_TBODY, LXB_TAG_THEAD, LXB_TAG_TFOOT,
                                    LXB_TAG_TR};

bool HoldsTableText(const lxb_dom_node_t* node) { return kHoldsTableText.HasHtmlElement(node); }

bool InTableMode(const lxb_html_tree_t* tree) {
  return tree->mode == lxb_html_tree_insertion_mode_in_table ||
         tree->mode == lxb_html_tree_insertion_mode_in_table_body ||
         tree->mode == lxb_html_tree_insertion_mode_in_row;
}

bool MayDropTags(const TokenLimits& limits) {
  return limits.endedEarly || limits.skippedTemplates != 0 || limits.skippedSelects != 0 ||
         limits.tree->open_elements->length >= kMaxOpenElements;
}

// Whether the token is whitespace that would only become a text node of a
// table, row group or row.
bool IsRowWhitespace(const TokenLimits& limits, const lxb_html_token_t* token) {
  const lxb_html_tree_t* tree = limits.tree;
  if (!IsWhitespaceText(token) || !InTableMode(tree)) return false;
  if (tree->template_insertion_modes->length != 0 || MayDropTags(limits)) return false;
  return HoldsTableText(lxb_html_tree_current_node(const_cast<lxb_html_tree_t*>(tree)));
}

// ---- Copies -------------------------------------------------------------------

bool IsFormatting(const lxb_dom_node_t* node) {
  return node->ns == LXB_NS_HTML &&
         lxb_html_tag_is_category(node->local_name, LXB_NS_HTML, LXB_HTML_TAG_CATEGORY_FORMATTING);
}

// The formatting elements the tree builder opened for a token beyond the
// one its own start tag makes: copies of formatting elements the page left
// open (for text or a tag that follows them), which no tag of the page
// asked for. They are the newest open elements, above `before`.
std::size_t CopiesOpened(const lxb_html_tree_t* tree, std::size_t before, bool ownFormatting) {
  const lexbor_array_t* open = tree->open_elements;
  std::size_t copies = 0;
  for (std::size_t i = before; i < open->length; ++i) {
    if (IsFormatting(static_cast<const lxb_dom_node_t*>(open->list[i]))) ++copies;
  }
  return ownFormatting && copies > 0 ? copies - 1 : copies;
}

// Hands the token on to the tree builder, telling the memory of the
// copies it made. It runs for every token, so the look at the token's tag
// waits until the open elements have grown (rarely more than by one).
[[gnu::always_inline]] inline lxb_html_token_t* HandOn(TokenLimits& limits,
                                                      lxb_html_tokenizer_t* tokenizer,
                                                      lxb_html_token_t* token) {
  if (limits.memory == nullptr) return limits.next(tokenizer, token, limits.nextContext);
  const lexbor_array_t* open = limits.tree->open_elements;
  const std::size_t before = open->length;
  const lxb_tag_id_t tag = token->tag_id;
  const bool opens = (token->type & LXB_HTML_TOKEN_TYPE_CLOSE) == 0;
  lxb_html_token_t* taken = limits.next(tokenizer, token, limits.nextContext);
  if (open->length > before) {
    const bool ownFormatting =
        opens && lxb_html_tag_is_category(tag, LXB_NS_HTML, LXB_HTML_TAG_CATEGORY_FORMATTING);
    if (const std::size_t copies = CopiesOpened(limits.tree, before, ownFormatting))
      limits.memory->NoteBeyondPage(copies);
  }
  return taken;
}

// Hands a tag on to the tree builder, or drops it, within the limits.
lxb_html_token_t* PassTag(TokenLimits& limits, lxb_html_tokenizer_t* tokenizer,
                          lxb_html_token_t* token) {
  if (limits.memory != nullptr && (token->type & LXB_HTML_TOKEN_TYPE_CLOSE) == 0) {
    limits.memory->NoteStartTag();
  }
  if (token->attr_first != nullptr) KeepReadAttributes(tokenizer, token, limits.read);
  if (TakeOwedEndTag(limits, token)) return token;
  KeepDepth(limits, token);
  if (SkipPastTheLimit(limits, token)) return token;
  if (!KeepTableDepth(limits, tokenizer, token)) return nullptr;
  return HandOn(limits, tokenizer, token);
}

lxb_html_token_t* Limit(lxb_html_tokenizer_t* tokenizer, lxb_html_token_t* token, void* context) {
  auto* limits = static_cast<TokenLimits*>(context);
  if (token->tag_id >= LXB_TAG__BEGIN) {
    lxb_html_token_t* taken = PassTag(*limits, tokenizer, token);
    if (taken != nullptr) GiveBackAttributes(tokenizer, taken);
    return taken;
  }
  if (IsRowWhitespace(*limits, token)) return token;
  return HandOn(*limits, tokenizer, token);
}

}  // namespace

void ReadAttributes::Add(std::span<const KeptAttribute> names) {
  assert(count_ + names.size() <= kMost);
  std::copy(names.begin(), names.end(), names_.begin() + count_);
  count_ += names.size();
}

void LimitTokens(lxb_html_tokenizer_t* tokenizer, TokenLimits& limits) {
  limits.next = tokenizer->callback_token_done;
  limits.nextContext = tokenizer->callback_token_ctx;
  limits.tree = tokenizer->tree;
  // The tokenizer's own check for a repeated name looks at every attribute
  // before it, for every attribute: ours takes one pass.
  lxb_html_tokenizer_keep_duplicate_set(tokenizer, true);
  lxb_html_tokenizer_callback_token_done_set(tokenizer, Limit, &limits);
}

}  // namespace nimbrell
