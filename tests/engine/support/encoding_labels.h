/*
 * A constant list that lets a test repeat one check for each encoding, and pick out those where
 * input bytes and output characters can be matched one to one.
 */
#pragma once

// Every encoding the grid reading decodes, by one of its labels.

#include <string_view>

namespace nimbrell::test_support {

struct EncodingLabel {
  std::string_view label;
  bool singleByte;  // each byte is one character (or one error)
};

// The single-byte encodings stand first, the others after them. An encoding with several labels
// appears once: iso-8859-1, for example, is a label of windows-1252. iso-8859-8 and iso-8859-8-i
// decode bytes alike but count as two encodings. "replacement" is not single-byte, since it
// answers a whole non-empty input with one error.
inline constexpr EncodingLabel kEncodingLabels[] = {
    {"windows-1252", true},   {"windows-1250", true},  {"windows-1251", true},
    {"windows-1253", true},   {"windows-1254", true},  {"windows-1255", true},
    {"windows-1256", true},   {"windows-1257", true},  {"windows-1258", true},
    {"windows-874", true},    {"iso-8859-2", true},    {"iso-8859-3", true},
    {"iso-8859-4", true},     {"iso-8859-5", true},    {"iso-8859-6", true},
    {"iso-8859-7", true},     {"iso-8859-8", true},    {"iso-8859-8-i", true},
    {"iso-8859-10", true},    {"iso-8859-13", true},   {"iso-8859-14", true},
    {"iso-8859-15", true},    {"iso-8859-16", true},   {"koi8-r", true},
    {"koi8-u", true},         {"ibm866", true},        {"macintosh", true},
    {"x-mac-cyrillic", true}, {"x-user-defined", true}, {"big5", false},
    {"euc-jp", false},        {"euc-kr", false},       {"gbk", false},
    {"gb18030", false},       {"shift_jis", false},    {"iso-2022-jp", false},
    {"utf-16le", false},      {"utf-16be", false},     {"utf-8", false},
    {"replacement", false},
};

}  // namespace nimbrell::test_support
