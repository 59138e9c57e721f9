#pragma once

#include <cstdio>

namespace nimbrell {

// Flushes the stream; when it is standard output and the flush (or any
// write before it) failed, the first such failure is kept for
// CloseStandardOutput. Everything that flushes standard output uses this.
void FlushStream(std::FILE* stream);

// Closes standard output; returns false, after a message on standard error,
// when anything written to it was lost.
bool CloseStandardOutput();

}  // namespace nimbrell
