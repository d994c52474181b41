#include "google/redirect_listener.hh"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "online/form_encoding.hh"

namespace sanvelora::google {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view timed_out = "login timed out — no response from browser";

std::string system_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Waits until `fd` is readable or the deadline passes; false on time-out.
Result<bool> readable_before(int fd, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1'000'000)));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return fail(system_error("waiting for the browser failed"));
  }
}

// The request's head, up to and without its blank line.
Result<std::string> read_head(int fd, Clock::time_point deadline) {
  std::string head;
  char buffer[2048];
  for (;;) {
    const auto end = head.find("\r\n\r\n");
    if (end != std::string::npos) return head.substr(0, end);
    if (head.size() > max_redirect_head_bytes) {
      return fail("the browser's request is larger than " + std::to_string(max_redirect_head_bytes) + " bytes");
    }
    auto ready = readable_before(fd, deadline);
    if (!ready) return Error{ready.error()};
    if (!ready.value()) return fail(std::string(timed_out));
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(system_error("reading the browser's request failed"));
    if (n == 0) return fail("the browser closed the connection before its request was complete");
    head.append(buffer, static_cast<std::size_t>(n));
  }
}

// The target of the request line "METHOD SP target SP version".
Result<std::string> request_target(std::string_view head) {
  const std::string_view line = head.substr(0, head.find("\r\n"));
  const auto first = line.find(' ');
  const auto last = line.rfind(' ');
  if (first == std::string_view::npos || last == first) return fail("the browser's request line is malformed");
  return std::string(line.substr(first + 1, last - first - 1));
}

void send_page(int fd) {
  const std::string answer =
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(redirect_page.size()) +
      "\r\nConnection: close\r\n\r\n" + std::string(redirect_page);
  std::size_t sent = 0;
  while (sent < answer.size()) {
    const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a page the browser does not take changes nothing
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
}

}  // namespace

Result<RedirectListener> bind_redirect_listener() {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return fail(system_error("the sign-in listener could not be created"));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return fail(system_error("the sign-in listener could not be bound to 127.0.0.1"));
  }
  if (::listen(fd.get(), 8) != 0) return fail(system_error("the sign-in listener could not listen"));
  socklen_t length = sizeof address;
  if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return fail(system_error("the sign-in listener's address could not be read"));
  }
  return RedirectListener(std::move(fd), ntohs(address.sin_port));
}

Result<RedirectPairs> redirect_pairs(std::string_view target) {
  // Joined with "http://127.0.0.1", only a path or a query keeps 127.0.0.1 as the host.
  if (target.empty() || (target.front() != '/' && target.front() != '?')) {
    return fail("the browser's request target is not a valid URL");
  }
  for (const char c : target) {
    if (static_cast<unsigned char>(c) < 0x21 || c == 0x7F)
      return fail("the browser's request target is not a valid URL");
  }
  std::string_view query;
  const auto fragment = target.find('#');
  const std::string_view before_fragment = target.substr(0, fragment);
  const auto question = before_fragment.find('?');
  if (question != std::string_view::npos) query = before_fragment.substr(question + 1);
  RedirectPairs pairs;
  for (auto& [key, value] : online::parse_form_pairs(query)) {
    if (key == "code") pairs.code = std::move(value);
    if (key == "state") pairs.state = std::move(value);
  }
  return pairs;
}

Result<std::string> redirect_code(const RedirectPairs& pairs, std::string_view expected_state) {
  if (!pairs.state) return fail("missing state in redirect");
  if (*pairs.state != expected_state) return fail("state mismatch — login aborted");
  if (!pairs.code) return fail("missing authorization code in redirect");
  return *pairs.code;
}

Result<std::string> wait_for_oauth_redirect(RedirectListener listener, std::string expected_state,
                                            std::chrono::seconds wait) {
  const auto deadline = Clock::now() + wait;
  auto ready = readable_before(listener.fd(), deadline);
  if (!ready) return Error{ready.error()};
  if (!ready.value()) return fail(std::string(timed_out));
  UniqueFd connection(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
  if (!connection.valid()) return fail(system_error("accepting the browser's connection failed"));
  auto head = read_head(connection.get(), deadline);
  if (!head) return Error{head.error()};
  auto target = request_target(head.value());
  if (!target) return Error{target.error()};
  auto pairs = redirect_pairs(target.value());
  if (!pairs) return Error{pairs.error()};
  send_page(connection.get());
  return redirect_code(pairs.value(), expected_state);
}

}  // namespace sanvelora::google
