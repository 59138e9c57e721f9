#pragma once

// Whole texts, for checking the reading and the cutting of a document.

#include <string>
#include <string_view>

#include "classic/doc_text.h"
#include "classic/doc_text_reader.h"

namespace nimbrell::test_support {

// A document of the text, in the storage a run reads it into.
inline DocText DocTextOf(std::string_view text) { return DocText(DocString(text)); }

// The text a run works on, from raw input bytes read in one go.
inline std::string DocTextFromBytes(std::string_view bytes) {
  DocTextReader reader(bytes.size());
  reader.Feed(bytes);
  const DocString text = reader.Finish();
  return std::string(text.data(), text.size());
}

// The logical text of the document as it stands: its head and its rest.
inline std::string WholeText(const DocText& doc) { return doc.AroundHeadEnd(doc.size()); }

}  // namespace nimbrell::test_support
