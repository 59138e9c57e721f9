#pragma once

#include <string>
#include <string_view>
#include "nimbrell/names.h"

namespace nimbrell {

// Whether a FILE argument is a web address: it begins with "http://" or
// "https://" (in any case). Such a page is downloaded (url_fetch.h).
bool IsUrl(std::string_view argument);

// What the table files of the page at a URL begin with, as InputBaseName is
// for a file: the last non-empty segment of the URL's path without its last
// extension ("report" for "https://host/a/report.html?x=1", "a" for
// ".../a/"), or the host when the path has none ("host" for
// "https://host:8080/"). The URL is read as the WHATWG URL parser reads it
// (the host in lower case, "." and ".." segments and backslashes taken as a
// browser takes them), but from the URL as given, not from where redirects
// lead, so that the names are known before anything is fetched.
// Percent-escapes are decoded, an international host is shown in its own
// letters, and the result is made fit for a file name: "/" and control
// characters become "_", leading dots go, and it is cut to 200 bytes (at a
// character's start). "page" when nothing is left, or for a URL the parser
// refuses (which is never downloaded).
std::string UrlBaseName(std::string_view url);

}  // namespace nimbrell
