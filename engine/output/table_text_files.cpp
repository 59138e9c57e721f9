#include "output/table_text_files.h"
#include "nimbrell/names.h"
#include "text/text.h"

namespace nimbrell {

void TableTextFiles::BeginTable(std::int64_t tableNo, const TableShape& shape, bool held) {
  (void)shape;
  fileName_ = TableFileName(place_.baseName, tableNo, extension_);
  const std::string path = place_.outDir + fileName_;
  ClaimTableFile(place_.claims, fileName_, path);
  file_.Open(path, place_.inputs,
             held ? OutputFile::Existing::KeepUntilClose : OutputFile::Existing::Empty);
  if (byteOrderMark_) file_.Write(kUtf8ByteOrderMark);
}

}  // namespace nimbrell
