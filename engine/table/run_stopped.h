#pragma once

namespace nimbrell {

// Thrown where RunView::Yield() returns false: the view asked the run to
// stop. It unwinds through whatever reads or writes at that moment (the
// reading loop, a table source, the extraction of a row) up to the run,
// which closes the files and returns RunOutcome::Stopped.
//
// It is deliberately no std::exception, so that a handler for failures
// never takes a stop for one. Code it passes through needs nothing special:
// a failed write unwinds the same way (as RunFailure), so everything on the
// way already cleans up by its destructors.
struct RunStopped {};

}  // namespace nimbrell
