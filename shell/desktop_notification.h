#pragma once

#include <QString>

namespace nimbrell {

// How long a notification may take, reaching the bus included, before the
// program gives up on it.
inline constexpr int kNotificationTimeoutMs = 2000;

// Shows one notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus): the text as its
// summary, from the program by name and icon. True when the service took
// it. No session bus, no service, or no answer within timeoutMs: false,
// and nothing else happens. A bus that takes the connection and then says
// nothing holds the attempt for good; it is left behind after timeoutMs,
// and the program must then end by ExitNowIfNotificationHangs.
bool SendDesktopNotification(const QString& text, int timeoutMs = kNotificationTimeoutMs);

// For main, with the status the program is about to end with: when a
// notification was left behind, ends the process here and now with that
// status, standard output and error flushed. The ordinary way out would
// wait for Qt's bus thread, which is stuck in the bus's handshake and never
// comes back. Otherwise it returns, and the program ends as usual.
void ExitNowIfNotificationHangs(int status);

}  // namespace nimbrell
