#pragma once

// Where a run's page came from, as the absolute URL its relative links are
// resolved against: parsed and serialized by the WHATWG URL Standard.

#include <string>

namespace nimbrell {

class PageReader;

// The location of the run's page: the page reader's Name() (the URL it was
// fetched from) when there is one, else the input file's file: URL
// ("file:///home/u/my%20page.html"); "" for standard input, which comes from
// nowhere known, and for a name that is no URL.
std::string PageLocation(const std::string& inputFile, const PageReader* page);

}  // namespace nimbrell
