#pragma once

#include <string>
#include <string_view>

namespace nimbrell {

// A URL's password is for its request alone: UrlWithoutPassword and
// ShownFileName (nimbrell/url_page.h) show the URL without it, and so does
// every failure of its download.

// The text with each ":password@" made "@": libcurl's own error texts may
// hold the URL they were given.
std::string WithoutPassword(std::string text, std::string_view password);

}  // namespace nimbrell
