#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

class QAction;
class QCloseEvent;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QResizeEvent;

namespace nimbrell {

class WindowRunView;
struct Settings;

// The program's window: the input file and output directory, the separator
// style, the Start button and the list of converted tables. It reads the
// settings when it is created and writes them when it closes.
class frmNimbrell : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmNimbrell(QWidget* parent = nullptr);
  ~frmNimbrell() override;

  // The HTML file that Start converts, and the folder it was last chosen in.
  QString InputFile() const { return inputFile_; }
  void SetInputFile(const QString& path) { inputFile_ = path; }
  QString InputDir() const { return inputDir_; }
  void SetInputDir(const QString& path) { inputDir_ = path; }

  // Sizes the list, the text box and the heading to the window, after
  // holding the window to its smallest size. Runs on every resize.
  void LayOutControls();

 public slots:
  // Converts InputFile into the directory typed in txtOutputDir.
  void Start();
  // Saves the settings and closes the window, ending the program.
  void Exit();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateMenu();
  void ApplySettings(const Settings& values);
  Settings CurrentSettings() const;
  void SaveSettingsOnce();
  void SetOption(QRadioButton* button, bool on);

  QPushButton* cmdOpenFile_ = nullptr;
  QPushButton* cmdOutputDir_ = nullptr;
  QLineEdit* txtOutputDir_ = nullptr;
  QPushButton* cmdStart_ = nullptr;
  QLabel* lblRowNum_ = nullptr;
  QGroupBox* fraSeperator_ = nullptr;
  QRadioButton* optTab_ = nullptr;
  QRadioButton* optComma_ = nullptr;
  QRadioButton* optCommaAllQuote_ = nullptr;
  QRadioButton* optCommaAlphaQuote_ = nullptr;
  QLabel* lblSeperator_ = nullptr;
  QLabel* lblTables_ = nullptr;
  QListWidget* lisTables_ = nullptr;
  QAction* mnuFileExit_ = nullptr;

  QString inputFile_;
  QString inputDir_;

  std::unique_ptr<WindowRunView> view_;
  bool runActive_ = false;
  bool closeAfterRun_ = false;
  bool settingsSaved_ = false;
};

}  // namespace nimbrell
