#pragma once

// Where a run's page came from, as the absolute URL its relative links are
// resolved against.

#include <string>

namespace nimbrell {

class PageReader;

// The location of the run's page: the page reader's Name() (the URL it was
// fetched from) when there is one, else the input file's URL; "" for
// standard input, which comes from nowhere known.
std::string PageLocation(const std::string& inputFile, const PageReader* page);

}  // namespace nimbrell
