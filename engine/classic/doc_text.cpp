#include "classic/doc_text.h"

#include <algorithm>
#include <cstring>

namespace nimbrell {

std::string_view DocText::Contiguous(std::size_t from, std::size_t end) {
  if (end > head_size()) {
    const std::size_t moved = end - head_size();
    if (rest_ != head_) std::memmove(buf_.data() + head_, buf_.data() + rest_, moved);
    head_ += moved;
    rest_ += moved;
  }
  return std::string_view(buf_).substr(begin_ + from, end - from);
}

void DocText::Cut(std::size_t from, std::size_t to) {
  Contiguous(0, to);
  const std::size_t kept = head_size() - to;
  std::memmove(buf_.data() + begin_ + from, buf_.data() + begin_ + to, kept);
  head_ = begin_ + from + kept;
}

std::size_t DocText::DropHead(std::size_t keep) {
  keep = std::min(keep, head_size());
  const std::size_t dropped = head_size() - keep;
  std::memmove(buf_.data() + rest_ - keep, buf_.data() + head_ - keep, keep);
  begin_ = rest_ - keep;
  head_ = rest_;
  return dropped;
}

std::string DocText::AroundHeadEnd(std::size_t n) const {
  const std::size_t from = head_size() >= n ? head_ - n : begin_;
  std::string text(buf_.data() + from, head_ - from);
  text.append(rest().substr(0, n));
  return text;
}

}  // namespace nimbrell
