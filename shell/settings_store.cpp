#include "settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <variant>

#include "home_folder.h"
#include "product_name.h"

namespace nimbrell {

namespace {

const SettingKey kSettingKeys[] = {
    {"Top", &Settings::top, "105"},
    {"Left", &Settings::left, "105"},
    {"Height", &Settings::height, "4020"},
    {"Width", &Settings::width, "5300"},
    {"InputDir", &Settings::inputDir, ""},
    {"InputFile", &Settings::inputFile, "File.htm"},
    {"OutputDir", &Settings::outputDir, ""},
    {"Tab", &Settings::tab, "True"},
    {"Comma", &Settings::comma, "False"},
    {"CommaAllQuote", &Settings::commaAllQuote, "False"},
    {"CommaAlphaQuote", &Settings::commaAlphaQuote, "False"},
    {"GridOutput", &Settings::gridOutput, "False"},
    {"GridFormat", &Settings::gridFormat, "Delimited"},
    {"SkipLayoutTables", &Settings::skipLayoutTables, "False"},
};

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

// The grid formats the window offers, by their stored names.
struct FormatName {
  GridFormat format;
  const char* name;
};
constexpr FormatName kFormatNames[] = {
    {GridFormat::Delimited, "Delimited"},
    {GridFormat::Workbook, "Workbook"},
};

std::optional<GridFormat> ParseFormat(const QString& text) {
  const QString trimmed = text.trimmed();
  for (const FormatName& entry : kFormatNames) {
    if (trimmed.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) return entry.format;
  }
  return std::nullopt;
}

// A format the window does not offer is never stored: it is written as the
// default, which is what reading it would give.
QString FormatText(GridFormat format) {
  for (const FormatName& entry : kFormatNames) {
    if (entry.format == format) return QLatin1String(entry.name);
  }
  return QLatin1String(kFormatNames[0].name);
}

QString NumberText(double value) { return QString::number(std::lround(value)); }

QString BooleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// One visitor made of lambdas, one for each kind of field.
template <typename... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// Spelled out for compilers that cannot deduce an aggregate's template
// arguments, such as the clang 14 the naming check (scripts/lint) parses with.
template <typename... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

bool IsGeometry(const SettingKey& key) {
  return std::holds_alternative<double Settings::*>(key.field);
}

// Puts a stored text into the key's field when it converts to the key's
// kind; otherwise leaves the field as it is.
void Take(const SettingKey& key, const QString& text, Settings& values) {
  std::visit(Overloaded{
                 [&](double Settings::*field) {
                   if (const auto value = ParseNumber(text)) values.*field = *value;
                 },
                 [&](bool Settings::*field) {
                   if (const auto value = ParseBoolean(text)) values.*field = *value;
                 },
                 [&](QString Settings::*field) { values.*field = text; },
                 [&](GridFormat Settings::*field) {
                   if (const auto value = ParseFormat(text)) values.*field = *value;
                 },
             },
             key.field);
}

// The key's field as the store writes it.
QString StoredText(const SettingKey& key, const Settings& values) {
  return std::visit(Overloaded{
                        [&](double Settings::*field) { return NumberText(values.*field); },
                        [&](bool Settings::*field) { return BooleanText(values.*field); },
                        [&](QString Settings::*field) { return values.*field; },
                        [&](GridFormat Settings::*field) { return FormatText(values.*field); },
                    },
                    key.field);
}

// What keeps the store's file from being used; empty when it can be, or
// when there is none yet.
QString StoreFileProblem(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists()) return {};
  if (!file.isFile()) return QStringLiteral("is not a regular file");
  if (file.size() > kLargestSettingsFile) return QStringLiteral("is larger than 1 MiB");
  if (!file.isReadable()) return QStringLiteral("cannot be read");
  return {};
}

// The store's file is usable; otherwise says why on standard error.
bool StoreFileUsable(const QString& consequence) {
  const QString path = SettingsFilePath();
  const QString problem = StoreFileProblem(path);
  if (problem.isEmpty()) return true;
  const QByteArray warning =
      QFile::encodeName(QStringLiteral("nimbrell: the settings file ") + path + QLatin1Char(' ') +
                        problem + QStringLiteral("; ") + consequence + '\n');
  std::fputs(warning.constData(), stderr);
  std::fflush(stderr);
  return false;
}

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
  const QString home = HomeDirectory();
  if (home.isEmpty() || QDir(home).isRoot()) return {};
  // The desktop's folder (user-dirs.dirs) is looked up below $HOME; without
  // HOME, Qt would look below "/".
  if (qEnvironmentVariableIsEmpty("HOME")) return home + QStringLiteral("/Documents");
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool CreateDocumentsFolder(const QString& documents, const QString& home) {
  if (documents.isEmpty() || home.isEmpty() || !QFileInfo(home).isDir() || QDir(home).isRoot()) {
    return false;
  }
  const QString folder = QDir::cleanPath(documents);
  if (!folder.startsWith(QDir::cleanPath(home) + QLatin1Char('/'))) return false;
  if (QFileInfo(folder).isDir()) return true;
  return QFileInfo(QFileInfo(folder).path()).isDir() && QDir().mkdir(folder);
}

SettingsStore::SettingsStore(QString documentsFolder)
    : documentsFolder_(std::move(documentsFolder)) {}

std::span<const SettingKey> SettingKeys() { return kSettingKeys; }

Settings SettingsStore::Defaults() const {
  Settings values;
  for (const SettingKey& key : SettingKeys()) {
    QString text = QString::fromLatin1(key.defaultText);
    if (std::holds_alternative<QString Settings::*>(key.field) && !documentsFolder_.isEmpty()) {
      text = text.isEmpty() ? documentsFolder_ : documentsFolder_ + QLatin1Char('/') + text;
    }
    Take(key, text, values);
  }
  return values;
}

Settings SettingsStore::Read() const {
  Settings values = Defaults();
  if (!StoreFileUsable(QStringLiteral("using the default settings"))) return values;
  const Section section;
  for (const SettingKey& key : SettingKeys()) {
    if (const auto text = section.Text(key.name)) Take(key, *text, values);
  }
  return values;
}

void SettingsStore::Write(const Settings& values, bool withGeometry) const {
  // Each key is its own write; the file is saved when the section goes out
  // of scope. A store that cannot be saved is not reported: the program is
  // ending and there is no one left to tell.
  if (!StoreFileUsable(QStringLiteral("the settings are not saved"))) return;
  Section section;
  for (const SettingKey& key : SettingKeys()) {
    if (withGeometry || !IsGeometry(key)) section.Write(key.name, StoredText(key, values));
  }
}

}  // namespace nimbrell
