#pragma once

#include <string_view>

namespace nimbrell {

// Whether a cell's link becomes a hyperlink in a workbook: its scheme is
// http, https, ftp or mailto (in any case), and libxlsxwriter takes it as
// it is. The library refuses a link longer than a spreadsheet allows (2,079
// characters once the characters it escapes are escaped), and reads
// "internal:" or "external:" anywhere in a link as a link of its own kind
// (into the workbook, or to a file), which would turn a web address that
// only holds the word into a broken one; and it writes a link into the
// workbook's XML unchecked, where a control character or a byte that is no
// UTF-8 would spoil the whole worksheet. Such links stay text.
bool IsLiveLink(std::string_view url);

}  // namespace nimbrell
