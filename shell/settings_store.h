#pragma once

#include <QString>

namespace nimbrell {

// What the program keeps between sessions. Positions and sizes are the
// window's outer edges in twips.
struct Settings {
  double top = 105;
  double left = 105;
  double height = 4020;
  double width = 5300;
  QString inputDir;
  QString inputFile;
  QString outputDir;
  bool tab = true;
  bool comma = false;
  bool commaAllQuote = false;
  bool commaAlphaQuote = false;
};

// The user's documents folder, the default home of the three paths; it is
// created when missing. The home directory when there is none.
QString DocumentsFolder();

// The store's file: Nimbrell/Nimbrell.conf in the user's configuration
// directory ($XDG_CONFIG_HOME, else ~/.config).
QString SettingsFilePath();

// The per-user store: an INI file (SettingsFilePath), section "Settings",
// eleven keys. Every value is kept as text; a value that does not convert
// reads as its key's default, so a hand-edited file never keeps the program
// from starting.
class SettingsStore {
 public:
  explicit SettingsStore(QString documentsFolder);

  // The values of an empty store.
  Settings Defaults() const;

  Settings Read() const;

  // Writes the keys in their fixed order; the four geometry keys only when
  // withGeometry is set (a minimized window keeps the stored geometry).
  void Write(const Settings& values, bool withGeometry) const;

 private:
  QString documentsFolder_;
};

}  // namespace nimbrell
