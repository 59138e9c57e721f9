#pragma once

// Pages that look like the ones people save from the web: a head with a
// style sheet and a script, a navigation list, headings, paragraphs of prose
// with links, entities and text in several scripts, lists, code, comments,
// and a few data tables with a header, spans and captions.

#include <cstdint>

#include "seeded_random.h"
#include "sized_output.h"

namespace nimbrell::bench {

// The sizes that RealisticPageSize picks from, in bytes.
inline constexpr std::uint64_t kSmallestPage = 10'000;
inline constexpr std::uint64_t kLargestPage = 200'000;
// How far a page may run past the size it was asked for: its last block, at
// most a short table (a long one is begun only where there is room for it).
inline constexpr std::uint64_t kPageOvershoot = 32'000;

// A page size between kSmallestPage and kLargestPage, small ones more often
// (about 58 kB on average), as on a saved site.
std::uint64_t RealisticPageSize(Random& random);

// Writes one whole page (doctype to </html>, LF line ends) of about `size`
// bytes: at least that many, at most about kPageOvershoot more.
void WriteRealisticPage(Output& out, Random& random, std::uint64_t size);

// The size of one page of a saved site: most between 5 and 200 kB, small ones
// more often; one in 40 between 1 and 4 MB (a long list, a whole manual).
std::uint64_t SitePageSize(Random& random);

// Writes a page as WriteRealisticPage does, but with `tables` tables at its
// top level (a site's pages hold 5 to 20): a small page runs past `size` by
// the tables that did not fit.
void WriteSitePage(Output& out, Random& random, std::uint64_t size, int tables);

}  // namespace nimbrell::bench
