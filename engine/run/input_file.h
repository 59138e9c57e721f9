#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "nimbrell/convert.h"

namespace nimbrell {

// Reads the file at path from its start to its end (standard input from
// where it stands, for kStandardInputName): onSize is called once,
// before any bytes, with the file's size (0 when it cannot be told), then
// onBytes with each piece of the raw bytes, in order. A missing file throws
// RunFailure "File not found: PATH", and a name that leads to anything but a
// regular file "Not a regular file: PATH" (standard input may be anything);
// any other failure to open or read it throws the system's message for it.
//
// A signal that interrupts the wait for input (a stalled pipe) asks goOn
// whether to go on waiting: false throws RunStopped, since a stop is no
// failure. An empty goOn always goes on.
void ReadInputFile(const std::string& path, const std::function<void(std::uintmax_t size)>& onSize,
                   const std::function<void(std::string_view bytes)>& onBytes,
                   const std::function<bool()>& goOn = {});

// Opens the regular file at inside, a path relative to the open folder
// ("b/page.html"), one name at a time and following no symbolic link, for
// reading; the caller closes it. A failure names the path up to the name
// that failed, folderName first: "Is a symbolic link: site/b" for a link on
// the way, and as OpenRegularFile has them for the file itself.
int OpenInFolder(int folder, std::string_view inside, const std::string& folderName);

// ReadInputFile for a walked page, opened as ConvertWalkedPage says.
void ReadWalkedPage(const WalkedPage& page, const std::function<void(std::uintmax_t size)>& onSize,
                    const std::function<void(std::string_view bytes)>& onBytes,
                    const std::function<bool()>& goOn = {});

}  // namespace nimbrell
