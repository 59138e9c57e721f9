#pragma once

// Reads a written workbook back the way a spreadsheet would find it: one
// XML part of the ".xlsx" at a time, taken out with unzip.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace nimbrell::test_support {

// The part of the workbook ("xl/workbook.xml", "xl/worksheets/sheet1.xml"),
// or "" when there is no such part.
inline std::string WorkbookPart(const std::string& workbook, const std::string& part) {
  const std::string command = "unzip -p '" + workbook + "' '" + part + "' 2>/dev/null";
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    text.append(buffer, got);
  }
  ::pclose(pipe);
  return text;
}

// The XML of the cell at ref ("B3") in a worksheet's XML, "" when the sheet
// has no such cell.
inline std::string CellXml(const std::string& sheet, const std::string& ref) {
  const std::size_t start = sheet.find("<c r=\"" + ref + "\"");
  if (start == std::string::npos) return "";
  const std::size_t end = sheet.find("</c>", start);
  return sheet.substr(start, end == std::string::npos ? std::string::npos : end + 4 - start);
}

// The text between the first <tag ...> and </tag> in xml, "" without one.
inline std::string ElementText(const std::string& xml, const std::string& tag) {
  const std::size_t open = xml.find("<" + tag);
  if (open == std::string::npos) return "";
  const std::size_t start = xml.find('>', open) + 1;
  const std::size_t end = xml.find("</" + tag + ">", start);
  return end == std::string::npos ? "" : xml.substr(start, end - start);
}

// The text a spreadsheet shows for an inline string cell's XML: its <t>
// with the XML's entities decoded, then each "_xHHHH_" as the character
// U+HHHH (below U+0080 and U+0800 ... as UTF-8).
inline std::string SpreadsheetText(const std::string& cell) {
  const std::string xml = ElementText(cell, "t");
  std::string text;
  for (std::size_t at = 0; at < xml.size(); ++at) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    bool entity = false;
    for (const auto& [name, c] : kEntities) {
      if (xml.compare(at, std::char_traits<char>::length(name), name) == 0) {
        text.push_back(c);
        at += std::char_traits<char>::length(name) - 1;
        entity = true;
        break;
      }
    }
    if (!entity) text.push_back(xml[at]);
  }
  std::string shown;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool code = text.size() - at >= 7 && text.compare(at, 2, "_x") == 0 &&
                      text[at + 6] == '_' &&
                      text.find_first_not_of("0123456789ABCDEFabcdef", at + 2) == at + 6;
    if (!code) {
      shown.push_back(text[at]);
      continue;
    }
    const unsigned long point = std::stoul(text.substr(at + 2, 4), nullptr, 16);
    if (point < 0x80) {
      shown.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
      shown.push_back(static_cast<char>(0xC0 | (point >> 6)));
      shown.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
      shown.push_back(static_cast<char>(0xE0 | (point >> 12)));
      shown.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
      shown.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
    at += 6;
  }
  return shown;
}

// Where the index-th (from 0) needle at or after from stands, or npos.
inline std::size_t NthFind(const std::string& text, const std::string& needle, std::size_t from,
                           long index) {
  std::size_t at = text.find(needle, from);
  for (long i = 0; i < index && at != std::string::npos; ++i) at = text.find(needle, at + 1);
  return at;
}

// Whether the cell's style (its s="N", an entry of xl/styles.xml's
// cellXfs) sets a bold font.
inline bool IsBold(const std::string& styles, const std::string& cell) {
  const std::size_t style = cell.find(" s=\"");
  if (style == std::string::npos) return false;
  const std::size_t xf =
      NthFind(styles, "<xf ", styles.find("<cellXfs"), std::stol(cell.substr(style + 4)));
  const std::size_t fontId = styles.find("fontId=\"", xf);
  if (xf == std::string::npos || fontId == std::string::npos) return false;
  const std::size_t font =
      NthFind(styles, "<font>", styles.find("<fonts"), std::stol(styles.substr(fontId + 8)));
  if (font == std::string::npos) return false;
  return styles.substr(font, styles.find("</font>", font) - font).find("<b/>") != std::string::npos;
}

// The values of every name="..." attribute of the <sheet> elements of
// xl/workbook.xml, in order.
inline std::vector<std::string> SheetNamesOf(const std::string& workbookXml) {
  std::vector<std::string> names;
  for (std::size_t at = 0; (at = workbookXml.find("<sheet name=\"", at)) != std::string::npos;) {
    at += 13;
    names.push_back(workbookXml.substr(at, workbookXml.find('"', at) - at));
  }
  return names;
}

}  // namespace nimbrell::test_support
