#pragma once

// A front end's own file written the way a run writes a table's file (the
// converter's index.csv).

#include <optional>
#include <string>
#include <string_view>

namespace nimbrell {

// Writes the bytes as the whole of the file at path: a new file is created,
// a regular file that exists is emptied; a symbolic link is not followed,
// and a FIFO, a device or a socket is neither written to nor waited for.
// Every write and the close are checked. Returns the cause of a failure
// without the path ("Is a symbolic link", "Permission denied"), or nothing.
std::optional<std::string> WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace nimbrell
