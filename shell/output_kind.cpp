#include "output_kind.h"

#include "nimbrell/convert.h"

namespace nimbrell {

OutputKind OutputKindOf(const Settings& values) {
  if (!values.gridOutput) return OutputKind::ClassicText;
  return values.gridFormat == GridFormat::Workbook ? OutputKind::Workbook
                                                   : OutputKind::GridDelimited;
}

void StoreOutputKind(OutputKind kind, Settings& values) {
  values.gridOutput = kind != OutputKind::ClassicText;
  values.gridFormat = kind == OutputKind::Workbook ? GridFormat::Workbook : GridFormat::Delimited;
}

bool UsesSeparatorStyle(OutputKind kind) { return kind != OutputKind::Workbook; }

QString TitleTag(OutputKind kind) {
  switch (kind) {
    case OutputKind::ClassicText: return {};
    case OutputKind::GridDelimited: return QStringLiteral(" [grid]");
    case OutputKind::Workbook: return QStringLiteral(" [workbook]");
  }
  return {};
}

}  // namespace nimbrell
