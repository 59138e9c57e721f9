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
// `FindLineEnd` finds the next CR or LF sixteen bytes at a time (SSE2).
// `FindLineEndOrIllFormed` and `FindIllFormed` pass over sixteen bytes of ASCII
// in one test, and over sixteen bytes of other UTF-8 in one SSSE3 check; only
// sixteen bytes holding an error are gone through sequence by sequence. The
// classic reading splits the document into lines with them, and the grid
// reading finds where a page stops being UTF-8.
//
// Instructions for one conversion, as it is / every scan one sequence (or
// byte) at a time / without the SSSE3 check only (sixteen ASCII bytes at a
// time, other text sequence by sequence):
//
// | document | as it is | one at a time | without SSSE3 |
// | --- | --- | --- | --- |
// | `realistic-20mb` | 264.5 M | 447.5 M (+69%) | 281.2 M (+6.3%) |
// | `mixed-20mb` | 594.1 M | 775.5 M (+31%) | 601.9 M (+1.3%) |
// | `giant-20mb` | 860.8 M | 1,044.9 M (+21%) | 864.2 M (+0.4%) |
// | `realistic-20mb --grid` | 1,155.3 M | 1,425.2 M (+23%) | 1,177.5 M (+1.9%) |
//
// The sixteen-byte scans win the `convert s` column of every classic row; the
// SSSE3 check adds most on `realistic`, whose pages hold accented, Greek,
// Cyrillic, Japanese and Chinese text.

// Scans for the bytes that reading stops at, sixteen at a time where the
// machine allows: long stretches of plain text are passed over without
// looking at each byte.

namespace nimbrell {

// The first CR or LF in [p, end), or end.
const char* FindLineEnd(const char* p, const char* end);

// The first CR or LF in [p, end), or the first byte before it that does not
// begin a well-formed UTF-8 sequence lying wholly within [p, end), or end.
const char* FindLineEndOrIllFormed(const char* p, const char* end);

// The first byte of [p, end) that does not begin a well-formed UTF-8
// sequence lying wholly within [p, end), or end.
const char* FindIllFormed(const char* p, const char* end);

}  // namespace nimbrell
