#include "grid/name_tables.h"

#include <algorithm>

#include "lexbor/core/hash.h"
#include "lexbor/dom/interfaces/attr.h"
#include "lexbor/tag/tag.h"

namespace nimbrell {
namespace {

// Page bytes per bucket. A name takes a few bytes of the page at the least
// (a space and a letter or two), so the chains stay some tens of names long
// even on a page of nothing but distinct names; an ordinary page gets a table
// of about one hundredth of its size.
constexpr std::size_t kBytesPerBucket = 32;
// The parser's own size, which small pages keep.
constexpr std::size_t kLeastBuckets = 128;

// A new table of the given buckets in place of *table, which is still empty.
bool Replace(lexbor_hash_t*& table, std::size_t buckets, std::size_t entrySize) {
  lexbor_hash_t* sized = lexbor_hash_create();
  if (sized == nullptr || lexbor_hash_init(sized, buckets, entrySize) != LXB_STATUS_OK) {
    lexbor_hash_destroy(sized, true);
    return false;
  }
  lexbor_hash_destroy(table, true);
  table = sized;
  return true;
}

}  // namespace

bool SizeNameTables(lxb_dom_document_t* document, std::size_t pageBytes) {
  const std::size_t buckets = std::max(kLeastBuckets, pageBytes / kBytesPerBucket);
  if (buckets == kLeastBuckets) return true;
  return Replace(document->tags, buckets, sizeof(lxb_tag_data_t)) &&
         Replace(document->attrs, buckets, sizeof(lxb_dom_attr_data_t));
}

}  // namespace nimbrell
