#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "table/table_row.h"

namespace nimbrell {

// Appends the text as a JSON string, quoted: '"' and '\' escaped, every
// control character below U+0020 as \u00XX, each byte that begins no
// well-formed UTF-8 sequence as U+FFFD; all else as it is.
void AppendJsonString(std::string& out, std::string_view text);

// Appends a table's cell as the JSON outputs write it: its text as a
// string, or when it has links, an object with its text and its links.
void AppendJsonCell(std::string& out, std::string_view text, std::span<const std::string> links);

// Appends a table's members as the JSON outputs write them, from its
// number to the opening of its cells: "number", "kind" (when the run reads
// kinds), "caption", "rows", "columns", "head_rows", "cut", "cells": [.
void AppendJsonTableHead(std::string& out, std::int64_t tableNo, const TableShape& shape);

}  // namespace nimbrell
