#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

}  // namespace nimbrell
