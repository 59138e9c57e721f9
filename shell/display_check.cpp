#include "display_check.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <string>

namespace nimbrell {

namespace {

// A remote X server that does not answer within this time counts as absent.
constexpr int kTcpConnectTimeoutMs = 2000;

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// name: a file system path, or with abstract set a name in Linux's abstract
// socket namespace.
bool UnixSocketAnswers(const std::string& name, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  if (name.empty() || name.size() + offset >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path + offset, name.data(), name.size());
  const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                                  name.size() + (abstract ? 0 : 1));
  const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0) return false;
  return ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

bool TcpPortAnswers(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool answered = false;
  for (const addrinfo* entry = found; entry && !answered; entry = entry->ai_next) {
    const Socket socket(
        ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.fd() < 0) continue;
    if (::connect(socket.fd(), entry->ai_addr, entry->ai_addrlen) == 0) {
      answered = true;
      break;
    }
    if (errno != EINPROGRESS) continue;
    pollfd waiting{socket.fd(), POLLOUT, 0};
    if (::poll(&waiting, 1, kTcpConnectTimeoutMs) != 1) continue;
    int error = 0;
    socklen_t size = sizeof error;
    answered = ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  ::freeaddrinfo(found);
  return answered;
}

// DISPLAY is [host]:number[.screen]; no host (or "unix") means the local
// server's socket, which Linux servers also offer in the abstract namespace.
bool X11ServerAnswers(const DisplayEnvironment& environment) {
  const QString& display = environment.x11Display;
  const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
  if (colon < 0) return false;
  const QString host = display.left(colon);
  bool isNumber = false;
  const int number = display.mid(colon + 1).section(QLatin1Char('.'), 0, 0).toInt(&isNumber);
  if (!isNumber || number < 0) return false;
  if (host.isEmpty() || host == QLatin1String("unix")) {
    const std::string socketPath =
        QFile::encodeName(environment.x11SocketDir + QStringLiteral("/X%1").arg(number))
            .toStdString();
    return UnixSocketAnswers(socketPath, true) || UnixSocketAnswers(socketPath, false);
  }
  return TcpPortAnswers(QFile::encodeName(host).toStdString(), 6000 + number);
}

bool WaylandServerAnswers(const DisplayEnvironment& environment) {
  const QString& name = environment.waylandDisplay;
  if (name.isEmpty()) return false;
  QString path = name;
  if (!name.startsWith(QLatin1Char('/'))) {
    if (environment.runtimeDir.isEmpty()) return false;
    path = environment.runtimeDir + QLatin1Char('/') + name;
  }
  return UnixSocketAnswers(QFile::encodeName(path).toStdString(), false);
}

}  // namespace

DisplayEnvironment DisplayEnvironment::OfProcess() {
  DisplayEnvironment environment;
  environment.platform = qEnvironmentVariable("QT_QPA_PLATFORM");
  environment.x11Display = qEnvironmentVariable("DISPLAY");
  environment.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
  environment.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return environment;
}

bool DisplayReachable(const DisplayEnvironment& environment) {
  if (environment.platform.isEmpty()) {
    return X11ServerAnswers(environment) || WaylandServerAnswers(environment);
  }
  // A list of platforms to try in turn, each perhaps with options after ":".
  for (const QString& entry : environment.platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name == QLatin1String("xcb")) {
      if (X11ServerAnswers(environment)) return true;
    } else if (name.startsWith(QLatin1String("wayland"))) {
      if (WaylandServerAnswers(environment)) return true;
    } else {
      return true;
    }
  }
  return false;
}

}  // namespace nimbrell
