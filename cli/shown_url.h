#pragma once

#include <string>
#include <string_view>

namespace nimbrell {

// A URL's password is for its request alone: everything the converter
// prints or writes shows the URL without it.

// The URL as the WHATWG URL parser serializes it, without its password
// ("http://alice@host/page.html" for "http://alice:s3cret@host/page.html");
// the user name stays, to tell accounts apart. A URL the parser refuses
// (it is never downloaded) is shown without what stands between "://" and
// the last "@" before its path.
std::string UrlWithoutPassword(std::string_view url);

// How a FILE is named in headings, messages and the index: a URL without
// its password, anything else as it is.
std::string ShownFileName(const std::string& file);

// The text with each ":password@" made "@": libcurl's own error texts may
// hold the URL they were given.
std::string WithoutPassword(std::string text, std::string_view password);

}  // namespace nimbrell
