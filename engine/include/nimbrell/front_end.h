#pragma once

// Helpers the front ends share: the home folder, text safe to print on a
// terminal, and ASCII letters compared without regard to case.

#include <string>
#include <string_view>

namespace nimbrell {

// The user's home folder: $HOME, or the password entry's home when HOME is
// unset or empty; "" when neither names one.
std::string HomeFolder();

// The path with a leading "~" expanded as a shell expands it: "~" and
// "~/..." from HomeFolder, "~name" and "~name/..." from that user's password
// entry. Any other path, and one whose "~" names no home, stays as it is.
std::string ExpandHome(const std::string& path);

// The text as a front end prints it on a terminal: every control
// character escaped, so that a page or a file name can neither move the
// cursor, retitle the window nor forge a line: \n, \r and \t by those names,
// the other C0 codes and DEL as \xHH (ESC is \x1b), the C1 codes (U+0080
// to U+009F, and lone bytes 0x80 to 0x9F, which some terminals obey too) as
// \u00HH and \xHH. Everything else, invalid UTF-8 included, is copied.
std::string ShownText(std::string_view text);

// Whether the texts are the same with ASCII letters compared without regard
// to case ("HTTP" and "http", ".HTM" and ".htm"); every other byte exactly,
// whatever the locale.
bool EqualsCaseless(std::string_view a, std::string_view b);

}  // namespace nimbrell
