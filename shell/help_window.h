#pragma once

#include <QWidget>

class QTextBrowser;
class QUrl;

namespace nimbrell {

class DesktopServices;

// The help page in a window of the program's own, titled "Nimbrell Help":
// it needs no application of the desktop to show it. Links to places in
// the page and to other pages beside it are followed inside the window;
// anything else (a web address, a file that is no page) is handed to the
// desktop, and a message says so when the desktop cannot open it. Esc
// closes the window.
class HelpWindow final : public QWidget {
  Q_OBJECT

 public:
  HelpWindow(DesktopServices* services, QWidget* owner);

  // Shows the page (a local HTML file) from its top.
  void ShowPage(const QString& path);

 private:
  void FollowLink(const QUrl& link);

  DesktopServices* services_;
  QTextBrowser* browser_;
};

// The message for a document nothing on this desktop opens: its full path
// or address, and what the user can do about it.
QString NoOpenerMessage(const QString& document);

}  // namespace nimbrell
