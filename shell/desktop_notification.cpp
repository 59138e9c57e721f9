#include "desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <system_error>
#include <thread>

#include "product_name.h"

namespace nimbrell {

namespace {

using Clock = std::chrono::steady_clock;

// Taken off the call's own limit: a call to a service that never answers
// comes back, and its thread is joined, before the caller stops waiting.
constexpr std::chrono::milliseconds kReplyMargin{200};

// Set once a notification has been left to its thread.
std::atomic<bool> notificationHangs{false};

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

QDBusMessage NotifyCall(const QString& text) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"),
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("nimbrell")}};
  call << ProductName() << 0u << QStringLiteral("nimbrell") << text << QString() << QStringList()
       << hints << -1;
  return call;
}

// Milliseconds the call may wait for its answer.
int CallTimeoutMs(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now() - kReplyMargin);
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1));
}

// Connects to the bus and sends the notification. Connecting has no limit
// of its own (Qt waits for the bus's handshake as long as it takes): the
// caller runs this on a thread of its own.
bool Notify(const QString& address, const QString& text, Clock::time_point deadline) {
  const QString name = QStringLiteral("nimbrell-notification");
  bool shown = false;
  {
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    if (bus.isConnected()) {
      shown = bus.call(NotifyCall(text), QDBus::Block, CallTimeoutMs(deadline)).type() ==
              QDBusMessage::ReplyMessage;
    }
  }
  QDBusConnection::disconnectFromBus(name);
  return shown;
}

}  // namespace

bool SendDesktopNotification(const QString& text, int timeoutMs) {
  const QString address = SessionBusAddress();
  if (address.isEmpty()) return false;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::promise<bool> promise;
  std::future<bool> shown = promise.get_future();
  std::thread worker;
  try {
    worker = std::thread([address, text, deadline, promise = std::move(promise)]() mutable {
      promise.set_value(Notify(address, text, deadline));
    });
  } catch (const std::system_error&) {
    return false;  // no thread to be had: no notification, as without a bus
  }
  if (shown.wait_until(deadline) == std::future_status::ready) {
    worker.join();
    return shown.get();
  }
  worker.detach();
  notificationHangs = true;
  return false;
}

void ExitNowIfNotificationHangs(int status) {
  if (!notificationHangs) return;
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace nimbrell
