#include "help_window.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "desktop_services.h"
#include "product_name.h"

namespace nimbrell {

namespace {

bool IsPage(const QUrl& url) {
  if (!url.isLocalFile()) return false;
  const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
  return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

}  // namespace

HelpWindow::HelpWindow(DesktopServices* services, QWidget* owner)
    : QWidget(owner, Qt::Window), services_(services), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("frmNimbrellHelp"));
  setWindowTitle(ProductName() + QStringLiteral(" Help"));
  browser_->setObjectName(QStringLiteral("txtHelp"));
  // Every link comes to FollowLink, which decides where it opens.
  browser_->setOpenLinks(false);
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  // Esc closes it, as it closes a dialog.
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
  resize(640, 560);
}

void HelpWindow::ShowPage(const QString& path) {
  browser_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void HelpWindow::FollowLink(const QUrl& link) {
  const QUrl target = browser_->source().resolved(link);
  if (IsPage(target)) {
    // A place in this page or another page: the browser scrolls to the
    // place named after "#", or to the top.
    browser_->setSource(target);
    return;
  }
  if (!services_->OpenUrl(target)) {
    services_->Message(
        this, windowTitle(),
        NoOpenerMessage(target.isLocalFile() ? target.toLocalFile() : target.toDisplayString()));
  }
}

QString NoOpenerMessage(const QString& document) {
  return document + QStringLiteral(
                        "\n\nNo application is set up on this desktop to open it. "
                        "Open it by hand with a program of your choice.");
}

}  // namespace nimbrell
