#pragma once

#include <string>
#include <string_view>

#include "table/last_taken.h"

namespace nimbrell {

// Follows the last row and cell taken without copying each of them.
//
// While a table is worked on, the row and the cell are only noted as views
// into the table's text; Keep() copies the last ones out before that text
// goes away. Keep() must also run when a stop (RunStopped), a failed write
// (RunFailure) or a lack of memory (bad_alloc) unwinds through the work on
// a table, since the failure message shows the row and cell of that moment:
// hence Keeper, which calls it from its destructor. So Keep() allocates
// nothing: the kept texts have their room, for the longest text kept, from
// the start.
class LastTakenTracker {
 public:
  LastTakenTracker();

  // Calls Keep() when it goes out of scope, however that happens.
  class Keeper {
   public:
    explicit Keeper(LastTakenTracker& tracker) : tracker_(tracker) {}
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;
    ~Keeper() { tracker_.Keep(); }

   private:
    LastTakenTracker& tracker_;
  };

  // At the start of a table, while the previous table's caption is still in
  // place.
  void BeginTable(std::string_view previousCaption);
  void NoteRow(std::string_view row);
  void NoteCell(std::string_view cell, bool quoted);
  // The cell just noted became the table's caption: its text is kept as the
  // caption then, instead of in a second copy.
  void NoteCellIsCaption() { cellIsCaption_ = true; }
  // Copies the noted row and cell, without allocating.
  void Keep() noexcept;

  // The last row and cell; caption: the current table's caption.
  LastTaken Get(std::string_view caption) const;

 private:
  // A giant row or cell is kept by its start, so that keeping it costs no
  // second copy of a huge table: kept holds at most kKeptRoom bytes.
  static constexpr std::size_t kLimit = 64 * 1024;
  static constexpr std::size_t kKeptRoom = kLimit + 4;  // a quote, and "..." or a quote
  static void KeepInto(std::string& kept, std::string_view text, bool quoted) noexcept;

  LastTaken kept_;
  bool lastCellIsCaption_ = false;  // kept_.cellText is the caption's text instead
  std::string_view row_;
  std::string_view cell_;
  bool rowNoted_ = false;
  bool cellNoted_ = false;
  bool cellQuoted_ = false;
  bool cellIsCaption_ = false;
};

}  // namespace nimbrell
