#include "text/text_head.h"

namespace nimbrell {

bool AppendTextHead(std::string& out, std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    out.append(text);
    return false;
  }
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  out.append(text.substr(0, end));
  out.append("...");
  return true;
}

}  // namespace nimbrell
