#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "text/line_ends.h"

namespace nimbrell {

// Counts the lines of raw input bytes as they arrive (line_ends.h): the
// progress a run shows while it reads, for a source that does not count the
// lines as it takes them.
class LineCounter {
 public:
  // Called after every line with the number of lines so far. It may throw to
  // abandon the reading.
  using LineCallback = std::function<void(std::int64_t lines)>;

  explicit LineCounter(LineCallback onLine) : onLine_(std::move(onLine)) {}

  // Counts the lines the next bytes end; pieces may be of any size.
  void Feed(std::string_view bytes);
  // Ends the input: a last line without a line end counts now.
  void Finish();

 private:
  LineCallback onLine_;
  LineEnds lines_;
};

}  // namespace nimbrell
