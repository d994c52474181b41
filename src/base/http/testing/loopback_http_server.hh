#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of network clients: it listens on a port the
// system picks, answers each request with what the test's handler returns, records what it got,
// and stops when destroyed. One thread per connection; every connection is closed after one answer.
// With TLS on it speaks https with a self-signed certificate for 127.0.0.1, which a client trusts
// through certificate_file().
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/unique_fd.hh"

namespace sanvelora::http::testing {

struct HttpRequest {
  std::string method;
  std::string target;                          // path and query as sent
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "application/octet-stream";
  std::string body;
  // When false the answer has no Content-Length and its end is the connection's close.
  bool send_content_length = true;
  // Held back this long before the answer is sent (cut short when the server stops).
  std::chrono::milliseconds delay{0};
  // When not zero, the head goes at once and the body one byte at a time, this far apart, until
  // the client goes or the server stops.
  std::chrono::milliseconds trickle{0};
  // Further header lines, "Name: value" (for example "Location: …").
  std::vector<std::string> headers{};
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  enum class Transport { Plain, Tls };

  explicit LoopbackHttpServer(Handler handler, Transport transport = Transport::Plain);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" (or "https://…") followed by `path`.
  std::string url(const std::string& path) const;
  // The PEM file of the server's certificate; empty without TLS.
  const std::string& certificate_file() const;

  std::vector<HttpRequest> requests() const;
  // Waits until at least `count` requests have arrived; false on timeout.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  void accept_loop();
  void serve(UniqueFd fd);

  struct Tls;
  Handler handler_;
  std::unique_ptr<Tls> tls_;
  UniqueFd listen_fd_;
  std::uint16_t port_ = 0;
  bool stopping_ = false;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<HttpRequest> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A port on 127.0.0.1 on which nothing listens (bound, then released), for "server down" tests.
std::uint16_t unused_loopback_port();

}  // namespace sanvelora::http::testing
