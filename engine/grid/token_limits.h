#pragma once

// Bounds on what one token of a page may cost the HTML tree builder, so that
// the parse takes time in proportion to the page whatever its shape.
//
// Left alone, the tree builder does work that grows with the depth of the
// open elements for every tag (scope checks, the search for the table that
// takes foster-parented content) and with the attributes already given for
// every attribute of a tag (its check for a repeated name, and the comparison
// of formatting elements). A page of nested <div>s or of one tag with many
// attributes then takes time that grows with the square of its size.
//
// The limits stand between the tokenizer and the tree builder:
// - Depth: once kMaxOpenElements elements are open, the innermost one is
//   closed before another opens, so elements nested deeper are attached at
//   that depth, as browsers attach them. An element so closed is one the
//   page never ended, and counts as built beyond the page (ParseMemory::
//   NoteBeyondPage), as do the copies of formatting elements the tree
//   builder opens for a token. Table structure (table, its row
//   groups, rows, cells and caption), the document's own elements, template
//   and select are never closed this way, and no text is dropped.
// - Template and select: as they are never closed early, a template or
//   select that would open past the limit is not made at all, and its end
//   tag is dropped in turn: what it would hold goes into the element at the
//   limit, and its text stays.
// - Tables: a table that would open inside a cell or caption at the limit
//   first ends the table around it, by an end tag handed to the tree builder
//   as if the page held one, so the new table opens beside it. Each table so
//   ended is owed the page's own end tag for it: that tag is dropped when it
//   comes, so that it does not end the table outside, and the text between
//   lands in the outer table's cell.
// - Attributes: a tag keeps only the attributes that the tree builder reads
//   (type of an input, color, face and size of a font, encoding of an
//   annotation-xml) and those the readers of the tree name (ReadAttributes:
//   the spans of a cell, the links and the markup facts when the page is
//   read with them), the first of each name; the rest would cost time and
//   memory and change nothing in the tables. Once the tree builder has
//   taken a tag, its attributes go back to the tokenizer's pool, which
//   would otherwise keep them all to the end of the parse.
// - Whitespace: text that is all whitespace, met with a table, row group or
//   row as the current node, would only be a text node of that element,
//   read by nothing; it is dropped (not in a template, and not where a tag
//   these limits dropped may join it to the text after it).

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "lexbor/html/tokenizer.h"

namespace nimbrell {

class ParseMemory;

// The most elements open at once (the document's html element counted).
inline constexpr std::size_t kMaxOpenElements = 512;

// An attribute that a tag keeps through the parse; a tag of kAnyTag keeps
// it on every element.
inline constexpr lxb_tag_id_t kAnyTag = LXB_TAG__UNDEF;
struct KeptAttribute {
  lxb_tag_id_t tag;
  std::string_view name;
};

// The attributes kept for the readers of the parsed tree: each reader names
// those it reads beside the code that reads them, and the parse gathers the
// names of the readers it serves. Needs no destructor (TokenLimits).
class ReadAttributes {
 public:
  static constexpr std::size_t kMost = 16;

  // Adds the names; there must be room for them (kMost in all).
  void Add(std::span<const KeptAttribute> names);
  std::span<const KeptAttribute> names() const { return {names_.data(), count_}; }

 private:
  std::array<KeptAttribute, kMost> names_;
  std::size_t count_ = 0;
};

// The end tags owed to the tables ended early inside one open table.
struct OwedEndTags {
  const lxb_dom_node_t* table;
  std::size_t count;
};

// What the limits need: set by LimitTokens, read by its callback. Needs no
// destructor: a parse that runs out of memory leaves it by a jump.
struct TokenLimits {
  lxb_html_tokenizer_token_f next;
  void* nextContext;
  lxb_html_tree_t* tree;
  // Told of every start tag (ParseMemory::NoteStartTag) and of the
  // elements built beyond the page (NoteBeyondPage), when set.
  ParseMemory* memory;
  // Whether any table was ended early: until then end tags pass unlooked-at.
  bool endedEarly;
  // The attributes kept besides the tree builder's (set before the parse).
  ReadAttributes read;
  // Start tags of templates and of selects dropped at the depth limit, whose
  // end tags are still to come.
  std::size_t skippedTemplates;
  std::size_t skippedSelects;
  // By the place of the outer table among the open elements; a place whose
  // table is no longer the one noted there owes nothing.
  std::array<OwedEndTags, kMaxOpenElements + 16> owed;
};

// Puts the limits in front of whatever takes the tokenizer's tokens now (the
// tree builder, or a callback that hands them on to it). Call after the
// parse has begun; limits must last until it ends.
void LimitTokens(lxb_html_tokenizer_t* tokenizer, TokenLimits& limits);

}  // namespace nimbrell
