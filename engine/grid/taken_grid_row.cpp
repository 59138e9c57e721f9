#include "grid/taken_grid_row.h"

#include "text/text_head.h"

namespace nimbrell {
namespace {

// A failure message shows at most this much of the row and of the field.
constexpr std::size_t kKeptText = 64 * 1024;

std::string_view LastOf(std::span<const std::string_view> fields) {
  return fields.empty() ? std::string_view() : fields.back();
}

}  // namespace

void TakenGridRow::Take(std::span<const std::string_view> fields, const RowLinks* links) {
  fields_ = fields;
  links_ = links;
  inHand_ = true;
  lineMade_ = false;
}

std::string_view TakenGridRow::LineOf(std::span<const std::string_view> fields,
                                      const RowLinks* links) {
  lineMade_ = true;
  return maker_.LineOf(fields, links);
}

void TakenGridRow::Keep() {
  if (!inHand_) return;
  inHand_ = false;
  if (lineMade_) {
    lastField_.assign(LastOf(fields_).substr(0, kKeptText + 1));
    return;
  }
  texts_.clear();
  ends_.clear();
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (links_ == nullptr) {
      texts_.append(fields_[i]);
    } else {
      AppendLinkedText(texts_, fields_[i], links_->Of(i));
    }
    ends_.push_back(texts_.size());
  }
  lastFieldSize_ = LastOf(fields_).size();
}

LastTaken TakenGridRow::Shown() const {
  LastTaken taken;
  if (inHand_) {
    if (lineMade_) {
      AppendTextHead(taken.rowText, maker_.line(), kKeptText);
    } else {
      std::string line;
      AppendGridLine(line, fields_, links_, maker_.mode());
      AppendTextHead(taken.rowText, line, kKeptText);
    }
    AppendTextHead(taken.cellText, LastOf(fields_), kKeptText);
    return taken;
  }
  if (lineMade_) {
    AppendTextHead(taken.rowText, maker_.line(), kKeptText);
    AppendTextHead(taken.cellText, lastField_, kKeptText);
    return taken;
  }
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (const std::size_t end : ends_) {
    fields.emplace_back(std::string_view(texts_).substr(start, end - start));
    start = end;
  }
  std::string line;
  AppendGridLine(line, fields, maker_.mode());
  AppendTextHead(taken.rowText, line, kKeptText);
  AppendTextHead(taken.cellText, LastOf(fields).substr(0, lastFieldSize_), kKeptText);
  return taken;
}

}  // namespace nimbrell
