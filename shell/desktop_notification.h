#pragma once

#include <QString>

namespace nimbrell {

// How long a notification may take before the program gives up on it.
inline constexpr int kNotificationTimeoutMs = 2000;

// Shows one notification through the desktop's notification service
// (org.freedesktop.Notifications on the session bus): the text as its
// summary, from the program by name and icon. True when the service took
// it. No session bus, no service, or no answer within timeoutMs: false,
// and nothing else happens.
bool SendDesktopNotification(const QString& text, int timeoutMs = kNotificationTimeoutMs);

}  // namespace nimbrell
