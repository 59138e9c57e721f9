#include "run/page_location.h"

#include "grid/link_resolver.h"
#include "nimbrell/convert.h"

namespace nimbrell {

std::string PageLocation(const std::string& inputFile, const PageReader* page) {
  if (page != nullptr) return page->Name();
  if (inputFile == kStandardInputName) return {};
  return FileUrl(inputFile);
}

}  // namespace nimbrell
