#pragma once

#include <QString>

namespace nimbrell {

// What decides whether the window can open: the Qt platform asked for and
// the addresses of the display servers, as the environment gives them.
struct DisplayEnvironment {
  QString platform;        // QT_QPA_PLATFORM
  QString x11Display;      // DISPLAY
  QString waylandDisplay;  // WAYLAND_DISPLAY
  QString runtimeDir;      // XDG_RUNTIME_DIR, where Wayland sockets live
  QString x11SocketDir = QStringLiteral("/tmp/.X11-unix");

  static DisplayEnvironment OfProcess();
};

// Whether a window could be shown: a platform other than X11 or Wayland was
// asked for by name (offscreen, for instance), or an X11 or Wayland server
// answers at its address. Qt ends the program when it cannot reach the
// display it tries, so the program asks this before it starts Qt's GUI.
bool DisplayReachable(const DisplayEnvironment& environment);

}  // namespace nimbrell
