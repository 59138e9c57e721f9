#pragma once

// Where a run's page came from, as the absolute URL its relative links are
// resolved against.

#include <string>

namespace nimbrell {

class PageReader;

// The file: URL of a file ("file:///home/u/my%20page.html"): its absolute
// path, each byte a URL path cannot hold as it is percent-encoded.
std::string FileUrl(const std::string& path);

// The location of the run's page: the page reader's Name() (the URL it was
// fetched from) when there is one, else the input file's URL; "" for
// standard input, which comes from nowhere known.
std::string PageLocation(const std::string& inputFile, const PageReader* page);

}  // namespace nimbrell
