#pragma once

#include <string_view>

// lexbor's description of an encoding, as lexbor/encoding/base.h names it.
typedef struct lxb_encoding_data lxb_encoding_data_t;

namespace nimbrell {

// The encoding the HTML standard's prescan finds in the first 1024 bytes of
// a page: a UTF-16 XML declaration at the very start, else the first meta
// element that names a known encoding (UTF-16 named there means UTF-8, and
// x-user-defined windows-1252). nullptr when there is none.
const lxb_encoding_data_t* PrescanEncoding(std::string_view bytes);

}  // namespace nimbrell
