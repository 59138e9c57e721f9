#include "settings_store.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <optional>
#include <utility>

#include "product_name.h"

namespace nimbrell {

namespace {

// Beyond this a coordinate is no window position anyone set (about 700
// inches), and it would not fit the window system's integer pixels.
constexpr double kLargestCoordinate = 1'000'000;

std::optional<double> ParseNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  bool ok = false;
  double value = QLocale::c().toDouble(trimmed, &ok);
  if (!ok) value = QLocale::system().toDouble(trimmed, &ok);
  if (!ok || !std::isfinite(value) || std::fabs(value) > kLargestCoordinate) return std::nullopt;
  return value;
}

// "True" and "False" in any letter case, or a number: 0 is false, any other
// number true.
std::optional<bool> ParseBoolean(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double value = QLocale::c().toDouble(trimmed, &ok);
  if (!ok || std::isnan(value)) return std::nullopt;
  return value != 0;
}

QString NumberText(double value) { return QString::number(std::lround(value)); }

QString BooleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

class Section {
 public:
  Section() : settings_(SettingsFilePath(), QSettings::IniFormat) {
    settings_.beginGroup(QStringLiteral("Settings"));
  }

  std::optional<QString> Text(const char* key) const {
    const QVariant value = settings_.value(QLatin1String(key));
    if (!value.isValid()) return std::nullopt;
    // An unquoted comma makes the INI reader split a value into a list.
    if (value.typeId() == QMetaType::QStringList)
      return value.toStringList().join(QLatin1Char(','));
    return value.toString();
  }

  void Number(const char* key, double& target) const {
    if (const auto text = Text(key)) {
      if (const auto value = ParseNumber(*text)) target = *value;
    }
  }

  void Boolean(const char* key, bool& target) const {
    if (const auto text = Text(key)) {
      if (const auto value = ParseBoolean(*text)) target = *value;
    }
  }

  void String(const char* key, QString& target) const {
    if (const auto text = Text(key)) target = *text;
  }

  void Write(const char* key, const QString& text) { settings_.setValue(QLatin1String(key), text); }

 private:
  QSettings settings_;
};

}  // namespace

QString SettingsFilePath() {
  // Qt would name an INI store by the program "<name>.ini"; on this
  // desktop a program's settings file is "<name>.conf".
  const QString name = ProductName();
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".conf");
}

QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QDir().mkpath(documents)) return QDir::homePath();
  return documents;
}

SettingsStore::SettingsStore(QString documentsFolder)
    : documentsFolder_(std::move(documentsFolder)) {}

Settings SettingsStore::Defaults() const {
  Settings values;
  values.inputDir = documentsFolder_;
  values.inputFile = documentsFolder_ + QStringLiteral("/File.htm");
  values.outputDir = documentsFolder_;
  return values;
}

Settings SettingsStore::Read() const {
  Settings values = Defaults();
  const Section section;
  section.Number("Top", values.top);
  section.Number("Left", values.left);
  section.Number("Height", values.height);
  section.Number("Width", values.width);
  section.String("InputDir", values.inputDir);
  section.String("InputFile", values.inputFile);
  section.String("OutputDir", values.outputDir);
  section.Boolean("Tab", values.tab);
  section.Boolean("Comma", values.comma);
  section.Boolean("CommaAllQuote", values.commaAllQuote);
  section.Boolean("CommaAlphaQuote", values.commaAlphaQuote);
  return values;
}

void SettingsStore::Write(const Settings& values, bool withGeometry) const {
  // Each key is its own write; the file is saved when the section goes out
  // of scope. A store that cannot be saved is not reported: the program is
  // ending and there is no one left to tell.
  Section section;
  if (withGeometry) {
    section.Write("Top", NumberText(values.top));
    section.Write("Left", NumberText(values.left));
    section.Write("Height", NumberText(values.height));
    section.Write("Width", NumberText(values.width));
  }
  section.Write("InputDir", values.inputDir);
  section.Write("InputFile", values.inputFile);
  section.Write("OutputDir", values.outputDir);
  section.Write("Tab", BooleanText(values.tab));
  section.Write("Comma", BooleanText(values.comma));
  section.Write("CommaAllQuote", BooleanText(values.commaAllQuote));
  section.Write("CommaAlphaQuote", BooleanText(values.commaAlphaQuote));
}

}  // namespace nimbrell
