#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nimbrell/convert.h"
#include "output_kind.h"
#include "start_up.h"

class QAction;
class QActionGroup;
class QCloseEvent;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QRadioButton;
class QResizeEvent;

namespace nimbrell {

class DesktopServices;
class HelpWindow;
class WindowRunView;
struct Settings;

// The program's window: the input file and output directory, the separator
// style, the Start button and the list of converted tables. It reads the
// settings when it is created and writes them when it closes.
//
// Start-up is two steps: the constructor restores the settings, lays the
// window out and finds the help page; StartUp then looks at the command
// line, which may convert a file without ever showing the window, and
// creates the documents folder only when the window is to be shown.
//
// Dialogs, message boxes and the opening of documents go through services;
// without any the window uses the desktop's own.
class frmNimbrell : public QMainWindow, private CommandLineHost {
  Q_OBJECT

 public:
  explicit frmNimbrell(DesktopServices* services = nullptr, QWidget* parent = nullptr);
  ~frmNimbrell() override;

  // The command line's part of start-up (FollowCommandLine). Empty: nothing
  // to do. The path of an existing file: converts it into the file's own
  // directory with the separator style just restored, and gives the exit
  // status the program ends with (0 converted, 1 failed); the window stays
  // hidden and no setting is written. Anything else: asks whether to go on
  // with the window; Cancel gives exit status 2. No value: show the window.
  std::optional<int> StartUp(const QByteArray& commandLine);
  std::optional<int> StartUp(const QString& commandLine);

  // The HTML file that Start converts, and the folder it was last chosen in.
  // The window's title names it ("page.html - Nimbrell") and the tooltip
  // of Read Web File gives its full path, while it exists. Setting it puts
  // an address given to Open URL aside.
  QString InputFile() const { return inputFile_; }
  void SetInputFile(const QString& path);
  QString InputDir() const { return inputDir_; }
  void SetInputDir(const QString& path) { inputDir_ = path; }
  // The command line start-up was given.
  QString CommandLine() const { return commandLine_; }
  // The help page that F1 shows.
  QString HelpFile() const { return helpFile_; }
  void SetHelpFile(const QString& path) { helpFile_ = path; }

  // The About box's text: the version line, then the trademark and the
  // comments, then the output kinds.
  static QString AboutText();

  // The options Start runs with, as the Options menu stands. Once Choose
  // Tables was answered with OK for the page, Start writes the tables
  // ticked there and no others (Skip layout tables only chose the first
  // ticks then).
  RunOptions ChosenRunOptions() const;

  // Sizes the list, the text box and the heading to the window, after
  // holding the window to its smallest size. Runs on every resize.
  void LayOutControls();

 public slots:
  // Converts InputFile into the folder typed in txtOutputDir, which then
  // shows that folder in full (see ResolveOutputFolder); does nothing while
  // a run is under way. A page that does not exist is reported without a
  // run.
  void Start();
  // Saves the settings and closes the window, ending the program.
  void Exit();
  // The input-file chooser: the chosen page becomes InputFile, and its
  // folder the input and output directories.
  void ChooseInputFile();
  // Asks for the http or https address of a page and converts it as Start
  // converts a file, into the folder the output box means (a relative one
  // in the home folder: a URL has no folder). The page is downloaded while
  // the window goes on; closing the window or Exit stops it. Until a file
  // is chosen, the title names the URL without its password and Start
  // converts it again. Does nothing while a run is under way.
  void OpenUrl();
  // The output-folder chooser, opening in the folder the text box means.
  void ChooseOutputDir();
  // Options > Choose Tables: reads InputFile's tables (grid reading, with
  // the wait pointer, on this thread) and lists them in frmChooseTables,
  // ticked as chosen before for this page or by InitiallyChosen. OK keeps
  // the ticks for Start until another page is picked; Cancel keeps what
  // was there. A page that cannot be read is reported as a run's failure.
  // Does nothing while a run is under way.
  void ChooseTables();
  // Opens an entry's output file, where the run wrote it, with the
  // desktop's application for it.
  void OpenResult(QListWidgetItem* entry);
  // The help page in the program's own help window.
  void ShowHelp();
  void ShowAbout();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  // The controls' signals, the text box's Ctrl+X and the focus order.
  void ConnectControls();
  void CreateMenu();
  // The output kinds' exclusive group, then Skip layout tables and Choose
  // Tables.
  void CreateOptionsMenu(QMenu* mnuOptions);
  void ApplySettings(const Settings& values, const Settings& defaults);
  Settings CurrentSettings() const;
  void SaveSettingsOnce();
  // optTab, optComma, optCommaAllQuote, optCommaAlphaQuote: the order of
  // the separator switches.
  std::array<QRadioButton*, 4> SeparatorButtons() const;
  void SetOption(QRadioButton* button, bool on);
  // The output kind checked in the Options menu, and checking one.
  OutputKind ChosenKind() const;
  void ChooseKind(OutputKind kind);
  // The title's tag and the separator styles follow the chosen kind.
  void ShowOutputKind();
  void ShowInputFile();
  // Converts the file into the folder (paths as the file system's bytes).
  // No other run may be under way: Start refuses a second one.
  RunOutcome RunConversion(const std::string& file, const std::string& outputDir);
  // Downloads the page at the URL and converts it into the folder.
  RunOutcome RunDownload(const std::string& url, const std::string& outputDir);
  // A run into the folder: convert carries it out.
  RunOutcome RunWith(const std::string& outputDir, const std::function<RunOutcome()>& convert);
  // Start's run of the page at pageUrl_.
  void StartUrl();
  // A line in the list after a finished run that wrote no table.
  void SayWhenNoTables(RunOutcome outcome, const QString& page);
  // Hands the file to the desktop; says so when the file is gone or nothing
  // can open it, naming it by its full path.
  void OpenDocument(const QString& path);
  // Start-up's steps, as the window carries them out.
  bool CanShowWindow() override;
  bool AskToShowWindow(const QString& title, const QString& prompt) override;
  UnattendedRun ConvertUnattended(const QByteArray& file, const QByteArray& outputDir) override;
  void ReportLoadError(const std::exception& failure);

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
  // The output kinds, in OutputKind's order: Classic text, Grid CSV/TSV
  // (named for the GridOutput key it has always set), Excel workbook.
  QActionGroup* mnuOptionsKinds_ = nullptr;
  QAction* mnuOptionsClassicText_ = nullptr;
  QAction* mnuOptionsGridOutput_ = nullptr;
  QAction* mnuOptionsWorkbook_ = nullptr;
  QAction* mnuOptionsSkipLayoutTables_ = nullptr;
  QAction* mnuOptionsChooseTables_ = nullptr;

  std::unique_ptr<DesktopServices> ownServices_;
  DesktopServices* services_ = nullptr;

  QString inputFile_;
  // The address Open URL was given, with its password (for the request
  // alone; never stored), while Start converts it; empty: InputFile.
  QString pageUrl_;
  QString inputDir_;
  QString commandLine_;
  QString helpFile_;
  // The numbers ticked in Choose Tables for InputFile; nothing: no choice,
  // every table the Options menu lets through is written.
  std::optional<std::vector<std::int64_t>> chosenTables_;

  HelpWindow* help_ = nullptr;  // made on the first F1, a child of the window
  std::unique_ptr<WindowRunView> view_;
  bool runActive_ = false;
  bool closeAfterRun_ = false;
  bool settingsSaved_ = false;
};

}  // namespace nimbrell
