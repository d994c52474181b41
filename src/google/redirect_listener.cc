#include "google/redirect_listener.hh"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/peer_account.hh"
#include "online/form_encoding.hh"

namespace sanvelora::google {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view timed_out = "login timed out — no response from browser";

std::string system_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// One accepted connection and what it has sent so far.
struct Connection {
  UniqueFd fd;
  std::string received;
  Clock::time_point deadline;  // when it is closed unless its head has come
};

// Milliseconds from `now` to `until` for poll, rounded up so that a wake-up is never too early.
int poll_timeout(Clock::time_point until, Clock::time_point now) {
  if (until <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
  return static_cast<int>(std::min<long long>(left, 1'000'000));
}

// The target of the request line "METHOD SP target SP version".
Result<std::string> request_target(std::string_view head) {
  const std::string_view line = head.substr(0, head.find("\r\n"));
  const auto first = line.find(' ');
  const auto last = line.rfind(' ');
  if (first == std::string_view::npos || last == first) return fail("the browser's request line is malformed");
  return std::string(line.substr(first + 1, last - first - 1));
}

// Sends a whole answer and ends the connection's sending side. The connection is switched back to
// blocking with a send limit of one second: a page the browser does not take changes nothing.
void send_answer(int fd, std::string_view status, std::string_view page) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const timeval limit{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  const std::string answer = "HTTP/1.1 " + std::string(status) +
                             "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(page.size()) +
                             "\r\nConnection: close\r\n\r\n" + std::string(page);
  std::size_t sent = 0;
  while (sent < answer.size()) {
    const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
}

// What became of a connection after it was read from.
enum class Served { waiting, closed, redirect };

// Reads what has arrived. A complete head for another path, or one that cannot be read as a
// request, gets an error page; a head over the size limit gets 431; both then close. A callback
// head gets the closing page and its pairs.
Served serve(Connection& connection, RedirectPairs& pairs) {
  char buffer[4096];
  const ssize_t n = ::recv(connection.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return Served::waiting;
  if (n <= 0) return Served::closed;  // ended by the browser, or broken
  connection.received.append(buffer, static_cast<std::size_t>(n));
  const auto end = connection.received.find("\r\n\r\n");
  if (end == std::string::npos) {
    if (connection.received.size() <= max_redirect_head_bytes) return Served::waiting;
    send_answer(connection.fd.get(), "431 Request Header Fields Too Large", error_page);
    return Served::closed;
  }
  auto target = request_target(std::string_view(connection.received).substr(0, end));
  if (!target) {
    send_answer(connection.fd.get(), "400 Bad Request", error_page);
    return Served::closed;
  }
  if (!is_callback_target(target.value())) {
    send_answer(connection.fd.get(), "404 Not Found", error_page);
    return Served::closed;
  }
  auto read = redirect_pairs(target.value());
  if (!read) {
    send_answer(connection.fd.get(), "400 Bad Request", error_page);
    return Served::closed;
  }
  pairs = std::move(read).value();
  send_answer(connection.fd.get(), "200 OK", redirect_page);
  return Served::redirect;
}

}  // namespace

Result<RedirectListener> bind_redirect_listener() {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) return fail(system_error("the sign-in listener could not be created"));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return fail(system_error("the sign-in listener could not be bound to 127.0.0.1"));
  }
  if (::listen(fd.get(), static_cast<int>(max_open_connections)) != 0) {
    return fail(system_error("the sign-in listener could not listen"));
  }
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

bool is_callback_target(std::string_view target) {
  return target.substr(0, target.find_first_of("?#")) == redirect_path;
}

Result<std::string> redirect_code(const RedirectPairs& pairs, std::string_view expected_state) {
  if (!pairs.state) return fail("missing state in redirect");
  if (*pairs.state != expected_state) return fail("state mismatch — login aborted");
  if (!pairs.code) return fail("missing authorization code in redirect");
  return *pairs.code;
}

Result<std::string> wait_for_oauth_redirect(RedirectListener listener, std::string expected_state,
                                            std::chrono::seconds wait, std::chrono::milliseconds head_wait) {
  const auto deadline = Clock::now() + wait;
  std::vector<Connection> open;
  std::vector<pollfd> polled;
  for (;;) {
    const auto now = Clock::now();
    if (now >= deadline) return fail(std::string(timed_out));
    std::erase_if(open, [&](const Connection& c) { return c.deadline <= now; });
    auto wake = deadline;
    polled.clear();
    for (const Connection& c : open) {
      wake = std::min(wake, c.deadline);
      polled.push_back({c.fd.get(), POLLIN, 0});
    }
    // At the limit, further connections wait in the listen queue until one here ends.
    const bool accepting = open.size() < max_open_connections;
    if (accepting) polled.push_back({listener.fd(), POLLIN, 0});
    const int ready = ::poll(polled.data(), polled.size(), poll_timeout(wake, now));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return fail(system_error("waiting for the browser failed"));
    if (ready == 0) continue;

    std::vector<bool> ended(open.size(), false);
    for (std::size_t i = 0; i < open.size(); ++i) {
      if (polled[i].revents == 0) continue;
      RedirectPairs pairs;
      switch (serve(open[i], pairs)) {
        case Served::waiting: break;
        case Served::closed: ended[i] = true; break;
        case Served::redirect: return redirect_code(pairs, expected_state);
      }
    }
    for (std::size_t i = open.size(); i-- > 0;) {
      if (ended[i]) open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (accepting && polled.back().revents != 0) {
      UniqueFd accepted(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (accepted.valid() && !peer_is_own_account(accepted.get())) {
        // Another account's browser, which may have read the address with its state from the
        // user's browser's command line: refused before a byte of it is read.
        send_answer(accepted.get(), "403 Forbidden", refusal_page);
      } else if (accepted.valid()) {
        open.push_back(Connection{std::move(accepted), {}, Clock::now() + head_wait});
      } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED &&
                 errno != EPROTO) {
        return fail(system_error("accepting the browser's connection failed"));
      }
    }
  }
}

}  // namespace sanvelora::google
