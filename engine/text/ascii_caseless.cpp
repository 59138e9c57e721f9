/*
 * Tests sizes first, so a mere prefix never counts as equal.
 */
#include "text/ascii_caseless.h"

namespace nimbrell {

bool EqualsCaseless(std::string_view a, std::string_view b) {
  return a.size() == b.size() && MatchesCaseless(a, 0, b);
}

}  // namespace nimbrell
