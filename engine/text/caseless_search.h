#pragma once

// A speed piece: it does nothing the engine could not do the plain way, and
// is kept because it wins a row of `make bench`. The figures were taken by
// switching the piece off (a temporary change falling back to the plain way,
// output checked byte for byte) on the benchmark's documents in bench/data/:
// pieces that save page faults with `perf stat -e task-clock,page-faults
// build/cli/nimbrell-convert --output-dir OUT DOC` (add --grid for the grid
// rows; the two programs alternating, 9 runs for classic rows and 5 for grid
// rows, smallest kept), pure CPU pieces by instruction count with `valgrind
// --tool=callgrind --callgrind-out-file=/dev/null build/cli/nimbrell-convert
// --output-dir OUT DOC` (the Collected line).
//
// Every tag the classic rules look for is found with `FindCaseless`. Instead of
// stopping at every `<` (which pages are full of) and comparing, it tests two
// bytes of the pattern at once, sixteen text positions at a time, and compares
// the whole pattern only where both agree.
//
// Instructions for one conversion, as it is / stopping at every occurrence of
// the pattern's first byte (`FindByte`) and comparing there:
//
// | document | as it is | at every first byte |
// | --- | --- | --- |
// | `realistic-20mb` | 264.5 M | 314.2 M (+19%) |
// | `mixed-20mb` | 594.1 M | 844.2 M (+42%) |
// | `giant-20mb` | 860.8 M | 1,259.9 M (+46%) |
//
// It wins the `convert s` column of the classic rows; the grid reading uses it
// only to find a `charset` and does not notice it.

#include <cstddef>
#include <string_view>

namespace nimbrell {

// The first caseless occurrence of pattern (ASCII) that begins at or after
// from and lies wholly within text, or kNotFound.
std::size_t FindCaseless(std::string_view text, std::size_t from, std::string_view pattern);

}  // namespace nimbrell
