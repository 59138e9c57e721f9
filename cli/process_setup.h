#pragma once

namespace nimbrell {

// Makes sure file descriptors 0, 1 and 2 are open, so that no output file
// ever takes the place of a closed standard stream. A closed one is opened
// on /dev/null in the direction it is not used in (standard input for
// writing, the other two for reading): it holds its place, and a use of it
// fails as it would have failed on the closed stream. Call first thing.
void ReserveStandardStreams();

// SIGXFSZ is ignored, so that a write beyond the file-size limit fails with
// EFBIG and is reported like any failed write. SIGINT, SIGTERM and SIGHUP
// only note themselves (StopSignal) for the runs to stop at their next
// yield. SIGPIPE keeps its default.
void InstallSignalHandlers();

// Keeps freed memory for the next page instead of handing it back to the
// system after each one: a run of many pages would otherwise grow and shrink
// the heap, and fault its pages in again, once per page. So are large
// blocks, up to 32 MiB, within a page.
void KeepFreedMemoryBetweenPages();

// The number of the first stop signal received, or 0.
int StopSignal();

}  // namespace nimbrell
