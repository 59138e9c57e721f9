#pragma once

// The tables in which a parsed document keeps the names of its tags and
// attributes other than the standard ones. The parser's tables have a fixed
// count of buckets, so that a page of many distinct names (a tag with
// thousands of made-up attributes) takes time that grows with the square of
// the count; sized for the page, they stay short.

#include <cstddef>

#include "lexbor/dom/interfaces/document.h"

namespace nimbrell {

// Makes the document's name tables big enough for a page of the given
// size. Call before the parse begins; false when memory ran out.
bool SizeNameTables(lxb_dom_document_t* document, std::size_t pageBytes);

}  // namespace nimbrell
