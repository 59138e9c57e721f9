#include "desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

#include "product_name.h"

namespace nimbrell {

namespace {

// The session bus's address as the desktop gives it: the environment's,
// else the per-user bus of the runtime directory. Never a bus started for
// the occasion (libdbus would "autolaunch" one).
QString SessionBusAddress() {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (!address.isEmpty()) return address;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString socket = runtime + QStringLiteral("/bus");
  if (runtime.isEmpty() || !QFileInfo::exists(socket)) return {};
  return QStringLiteral("unix:path=") + socket;
}

}  // namespace

bool SendDesktopNotification(const QString& text, int timeoutMs) {
  const QString address = SessionBusAddress();
  if (address.isEmpty()) return false;
  const QString name = QStringLiteral("nimbrell-notification");
  bool shown = false;
  {
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (bus.isConnected()) {
      QDBusMessage call = QDBusMessage::createMethodCall(
          QStringLiteral("org.freedesktop.Notifications"),
          QStringLiteral("/org/freedesktop/Notifications"),
          QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
      const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("nimbrell")}};
      call << ProductName() << 0u << QStringLiteral("nimbrell") << text << QString()
           << QStringList() << hints << -1;
      shown = bus.call(call, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
    }
  }
  QDBusConnection::disconnectFromBus(name);
  return shown;
}

}  // namespace nimbrell
