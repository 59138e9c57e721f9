#include "url_runs.h"

#include "nimbrell/url_page.h"

namespace nimbrell {

RunOutcome ConvertUrl(const std::string& url, const std::string& outputDir, TerminalView& view,
                      const RunOptions& options, const UrlLimits& limits,
                      JsonLinesPage* origin) {
  UrlReader reader(url, limits);
  view.KeepDownloadFailure(&reader.failure());
  // The run asks the page's name, which its links are resolved against,
  // before it reads: the redirects are followed first.
  reader.Begin([&view] { return view.Yield(); });
  const RunOutcome outcome = ConvertPage(reader, outputDir, view, options);
  view.KeepDownloadFailure(nullptr);
  if (origin != nullptr) {
    origin->url = reader.Name();
    if (reader.status() != 0) origin->status = reader.status();
  }
  return outcome;
}

}  // namespace nimbrell
