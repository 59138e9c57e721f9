#include "grid/name_tables.h"

#include <algorithm>

#include "lexbor/core/hash.h"
#include "lexbor/core/lexbor.h"

namespace nimbrell {
namespace {

// Page bytes per bucket. A name takes a few bytes of the page at the least
// (a blank and the letters that tell it from the others), so even a page of
// nothing but distinct names fills a bucket with a few names at most, and a
// lookup mostly costs the one memory access to its bucket. Each bucket array
// takes address space of half the page's size, of which only the buckets in
// use are ever touched.
constexpr std::size_t kBytesPerBucket = 16;
// The parser's own size, which small pages keep.
constexpr std::size_t kLeastBuckets = 128;

// Gives the table, still empty, the given count of buckets. Only the bucket
// array changes: the parser's blocks for the names themselves grow as they
// fill, and stay small on an ordinary page.
bool Widen(lexbor_hash_t* table, std::size_t buckets) {
  auto** wide =
      static_cast<lexbor_hash_entry_t**>(lexbor_calloc(buckets, sizeof(lexbor_hash_entry_t*)));
  if (wide == nullptr) return false;
  lexbor_free(table->table);
  table->table = wide;
  table->table_size = buckets;
  return true;
}

}  // namespace

bool SizeNameTables(lxb_dom_document_t* document, std::size_t pageBytes) {
  const std::size_t buckets = std::max(kLeastBuckets, pageBytes / kBytesPerBucket);
  if (buckets == kLeastBuckets) return true;
  return Widen(document->tags, buckets) && Widen(document->attrs, buckets);
}

}  // namespace nimbrell
