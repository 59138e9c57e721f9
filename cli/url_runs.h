#pragma once

#include <string>

#include "nimbrell/convert.h"
#include "nimbrell/json_lines.h"
#include "terminal_view.h"
#include "nimbrell/url_page.h"

namespace nimbrell {

// Converts the page at an http or https URL into outputDir, through the
// view, as a file is converted. A download that fails is told in its own
// words ("nimbrell-convert: URL: HTTP 404"), without the "Go error" of a
// failed run; its tables are not written. The download stops at the
// limits.
// Where the page was (redirects followed) and its HTTP status go into
// origin, when given, once the run is over.
RunOutcome ConvertUrl(const std::string& url, const std::string& outputDir, TerminalView& view,
                      const RunOptions& options, const UrlLimits& limits,
                      JsonLinesPage* origin = nullptr);

}  // namespace nimbrell
