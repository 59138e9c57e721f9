#pragma once

// A small HTTP server for the converter's URL tests, on a thread of the
// test: it listens on 127.0.0.1 only, on a port the system picks, and
// answers each request with the raw response its path is given (status
// line, headers and body as they go on the wire). A path without one is
// held open and never answered, for the timeouts and the stop signal.
// A server given an authorization answers 401 to a request without it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nimbrell {

class LocalHttpServer {
 public:
  // authorization: the Authorization header's value every request must
  // carry ("Basic ..."), or "" for none.
  explicit LocalHttpServer(std::map<std::string, std::string> responses,
                           std::string authorization = "")
      : responses_(std::move(responses)), authorization_(std::move(authorization)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || pipe2(wake_, O_CLOEXEC) != 0 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("no local server");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  ~LocalHttpServer() {
    (void)!write(wake_[1], "x", 1);
    thread_.join();
    for (const int fd : held_) close(fd);
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
  }

  // "http://127.0.0.1:PORT" + path.
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Waits until a request for an unanswered path has come.
  void WaitForHeldRequest() {
    std::unique_lock<std::mutex> lock(mutex_);
    heldChanged_.wait(lock, [this] { return !held_.empty(); });
  }

 private:
  void Serve() {
    for (;;) {
      pollfd fds[] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents != 0) return;
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) Answer(client);
    }
  }

  // Reads the request head and sends the path's response, or holds the
  // connection open.
  void Answer(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = read(client, buffer, sizeof buffer);
      if (got <= 0) break;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    const auto response = responses_.find(path);
    if (response == responses_.end()) {
      const std::lock_guard<std::mutex> lock(mutex_);
      held_.push_back(client);
      heldChanged_.notify_all();
      return;
    }
    const bool authorized =
        authorization_.empty() ||
        request.find("\r\nAuthorization: " + authorization_ + "\r\n") != std::string::npos;
    const std::string& text = authorized ? response->second : kUnauthorized;
    for (std::size_t sent = 0; sent < text.size();) {
      const ssize_t put = send(client, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (put <= 0) break;
      sent += static_cast<std::size_t>(put);
    }
    close(client);
  }

  static inline const std::string kUnauthorized =
      "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

  const std::map<std::string, std::string> responses_;
  const std::string authorization_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable heldChanged_;
  std::vector<int> held_;
};

}  // namespace nimbrell
