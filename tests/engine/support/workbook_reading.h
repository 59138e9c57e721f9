#pragma once

// Reads a written workbook back the way a spreadsheet would find it: one
// XML part of the ".xlsx" at a time, taken out with unzip.

#include <cstdio>
#include <string>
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
