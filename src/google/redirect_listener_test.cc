/*
 * Checks the redirect decision with a table of targets, then drives the blocking wait over real
 * loopback sockets. Where a test has to play the browser during the wait, it binds the listener in
 * its own thread, notes the port before the listener is moved away, and runs the wait in an async
 * task. The browser side is plain blocking sockets that read until the server closes, so a test
 * holds the whole answer before it collects the wait's result. A connection tried after the wait
 * shows whether the port was given up.
 */
#include "google/redirect_listener.hh"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include "base/testing/other_account.hh"

#include <cerrno>
#include <future>
#include <utility>
#include <vector>

namespace sanvelora::google {
namespace {

// The path plays no part at this level: "/favicon.ico" fails for its missing state, and
// "/other/path" with the right pairs succeeds. Sorting out paths is left to the wait, tested
// further down.
TEST(RedirectDecision, TheQueryDecidesInTheOrderStateThenCode) {
  struct Case {
    std::string target;
    // The expected code when `ok` is true, the expected error text otherwise.
    std::string code_or_error;
    bool ok;
  };
  // The expected state is "S1" throughout. With "state=S1&state=other" the last value is compared
  // and fails although the first would match; what follows "#" is no part of the query, so
  // "#code=c" leaves the code missing.
  const Case cases[] = {
      {"/callback?state=S1&code=4%2F0Ab", "4/0Ab", true},
      {"/callback?code=c&state=S1&scope=openid+email&authuser=0", "c", true},
      {"/favicon.ico", "missing state in redirect", false},
      {"/", "missing state in redirect", false},
      {"/callback?error=access_denied&state=S1", "missing authorization code in redirect", false},
      {"/callback?state=other&state=S1&code=c", "c", true},  // the last state counts
      {"/callback?state=S1&state=other&code=c", "state mismatch — login aborted", false},
      {"/callback?state=s1&code=c", "state mismatch — login aborted", false},
      {"/callback?state=S1&code=", "", true},  // an empty code is a code
      {"/callback?state=S1&code", "", true},
      {"/callback?state=S1&code=a&code=b", "b", true},
      {"/other/path?code=c&state=S%31", "c", true},  // any path; escapes decoded
      {"/callback?state=S1#code=c", "missing authorization code in redirect", false},
      {"?state=S1&code=c", "c", true},
  };
  for (const auto& c : cases) {
    auto pairs = redirect_pairs(c.target);
    ASSERT_TRUE(pairs.ok()) << c.target;
    auto code = redirect_code(pairs.value(), "S1");
    EXPECT_EQ(code.ok(), c.ok) << c.target;
    EXPECT_EQ(code.ok() ? code.value() : code.error(), c.code_or_error) << c.target;
  }
  for (const std::string target : {"", "*", "http://x/?state=S1&code=c", "@evil/?code=c"}) {
    EXPECT_FALSE(redirect_pairs(target).ok()) << target;
  }
}

// A blocking connection to 127.0.0.1:port, or an invalid descriptor when nothing listens.
UniqueFd connect_to(std::uint16_t port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // The kernel completes the handshake for a listening socket before anyone accepts it, so a test
  // may connect before the wait has begun to serve.
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return UniqueFd();
  return fd;
}

// Returns once the peer closes, so it hangs if the server answers but keeps the connection open.
// End of file (0) and an error such as a reset (-1) both end the loop, and the text received until
// then is kept.
std::string read_all(int fd) {
  std::string text;
  char buffer[1024];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// The state sent differs from the expected one in case alone, "s1" against "S1": the attempt
// fails, yet the browser sees an ordinary 200 with the closing page.
TEST(RedirectWait, AnswersThePageBeforeCheckingAndClosesTheListener) {
  auto listener = bind_redirect_listener();
  ASSERT_TRUE(listener.ok()) << listener.error();
  // Taken before the task moves the listener away; the port is needed again at the end to try a
  // connection.
  const std::uint16_t port = listener.value().port();
  // The future of std::async blocks in its destructor, so when an assertion leaves the test early
  // the task still ends before `listener`, which it captures by reference, is destroyed.
  auto waited = std::async(std::launch::async, [&] {
    return wait_for_oauth_redirect(std::move(listener).value(), "S1", std::chrono::seconds(10));
  });
  UniqueFd browser = connect_to(port);
  ASSERT_TRUE(browser.valid());
  const std::string request = "GET /callback?state=s1&code=c HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_EQ(::send(browser.get(), request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  const std::string answer = read_all(browser.get());
  auto code = waited.get();
  ASSERT_FALSE(code.ok());
  EXPECT_EQ(code.error(), "state mismatch — login aborted");
  // A search with rfind from position 0 can match at the start alone, which makes it a test for a
  // prefix.
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
  EXPECT_NE(answer.find("\r\nContent-Type: text/html\r\n"), std::string::npos) << answer;
  // Skips the 4 bytes of the blank line that ends the head, leaving the body.
  EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), redirect_page);
  EXPECT_EQ(redirect_page.size(), 80u);
  EXPECT_FALSE(connect_to(port).valid()) << "the listener is closed";
}

TEST(RedirectWait, TimesOutAndClosesTheListener) {
  // The first round has no client at all, the second one that connects and stays silent; both must
  // end in the same error.
  for (bool connect_silently : {false, true}) {
    auto listener = bind_redirect_listener();
    ASSERT_TRUE(listener.ok());
    const std::uint16_t port = listener.value().port();
    // A browser that connects but never sends its request is no answer either.
    UniqueFd silent = connect_silently ? connect_to(port) : UniqueFd();
    const auto started = std::chrono::steady_clock::now();
    // The whole wait of 1 s is shorter than the default head limit of 10 s, so it is the whole
    // wait that runs out, even with the silent connection open.
    auto code = wait_for_oauth_redirect(std::move(listener).value(), "S1", std::chrono::seconds(1));
    ASSERT_FALSE(code.ok());
    EXPECT_EQ(code.error(), "login timed out — no response from browser");
    // The bound of 900 ms leaves some room for coarse timing while still showing that the silent
    // connection did not end the wait early.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    EXPECT_FALSE(connect_to(port).valid());
  }
}

// Without MSG_NOSIGNAL, sending on a connection the listener has already closed would raise
// SIGPIPE and end the test program. The result is dropped; the tests judge by what comes back.
void send_text(int fd, const std::string& text) { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

// Whether the connection's peer has closed it (a read gives end of file or a reset) within `wait`.
bool closed_within(int fd, std::chrono::milliseconds wait) {
  // The microseconds must stay below one million, so whole seconds are split off: 1500 ms becomes
  // 1 s and 500'000 µs.
  timeval limit{static_cast<time_t>(wait.count() / 1000), static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  char byte;
  const ssize_t n = ::recv(fd, &byte, 1, 0);
  // A read that ran into the time limit reports EAGAIN or EWOULDBLOCK and means the connection is
  // still open. A byte that arrives counts as open too, and is consumed.
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// The idle and the half-sent connection stay open while the others are answered, so a listener
// serving one connection after another would hang in the loop below.
TEST(RedirectWait, ServesStrayConnectionsAsTheyComeUntilTheCallback) {
  auto listener = bind_redirect_listener();
  ASSERT_TRUE(listener.ok()) << listener.error();
  const std::uint16_t port = listener.value().port();
  auto waited = std::async(std::launch::async, [&] {
    return wait_for_oauth_redirect(std::move(listener).value(), "S1", std::chrono::seconds(20));
  });
  // A connection that never speaks, one that stops halfway through its request, an icon request
  // and a request for another path, all before the redirect.
  UniqueFd idle = connect_to(port);
  UniqueFd half = connect_to(port);
  send_text(half.get(), "GET /callback?state=S1&co");
  // "/other" and "/callbackx" carry the right state and a code, so their path alone must keep them
  // from being taken; "/callbackx" also shows that a matching beginning is not enough.
  const std::pair<std::string, std::string> strays[] = {
      {"GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "404 Not Found"},
      {"GET /other?state=S1&code=c HTTP/1.1\r\n\r\n", "404 Not Found"},
      {"GET /callbackx?state=S1&code=c HTTP/1.1\r\n\r\n", "404 Not Found"},
      {"garbage\r\n\r\n", "400 Bad Request"},
  };
  for (const auto& [request, status] : strays) {
    UniqueFd stray = connect_to(port);
    send_text(stray.get(), request);
    const std::string answer = read_all(stray.get());
    EXPECT_EQ(answer.rfind("HTTP/1.1 " + status + "\r\n", 0), 0u) << request << answer;
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), error_page) << request;
  }
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout) << "the wait goes on";

  const auto started = std::chrono::steady_clock::now();
  UniqueFd browser = connect_to(port);
  send_text(browser.get(), "GET /callback?state=S1&code=4%2F0Ab HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  const std::string answer = read_all(browser.get());
  auto code = waited.get();
  // Far below the 10 s head limit of the two connections still open: the redirect does not wait
  // for them.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  ASSERT_TRUE(code.ok()) << code.error();
  EXPECT_EQ(code.value(), "4/0Ab");
  EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), redirect_page);
  EXPECT_TRUE(closed_within(idle.get(), std::chrono::seconds(1))) << "connections still open are closed";
  EXPECT_TRUE(closed_within(half.get(), std::chrono::seconds(1)));
  EXPECT_FALSE(connect_to(port).valid()) << "the listener is closed";
}

TEST(RedirectWait, RefusesAnotherAccountsRedirectAndWaitsForTheUsersOwn) {
  if (!sanvelora::testing::can_act_as_other_account())
    GTEST_SKIP() << "needs root to start a client as another account";
  auto listener = bind_redirect_listener();
  ASSERT_TRUE(listener.ok()) << listener.error();
  const std::uint16_t port = listener.value().port();
  auto waited = std::async(std::launch::async, [&] {
    return wait_for_oauth_redirect(std::move(listener).value(), "S1", std::chrono::seconds(20));
  });
  // The right state, read from the user's browser's command line, and the other account's code.
  sanvelora::testing::OtherAccountClient other(port, "GET /callback?state=S1&code=theirs HTTP/1.1\r\n\r\n");
  const auto met = other.finish();
  ASSERT_EQ(met.exit_code, 0);
  EXPECT_EQ(met.answer.rfind("HTTP/1.1 403 Forbidden\r\n", 0), 0u) << met.answer;
  EXPECT_EQ(met.answer.substr(met.answer.find("\r\n\r\n") + 4), refusal_page);
  EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout) << "the wait goes on";

  UniqueFd browser = connect_to(port);
  send_text(browser.get(), "GET /callback?state=S1&code=mine HTTP/1.1\r\n\r\n");
  // The status line with its line end is 17 bytes long.
  EXPECT_EQ(read_all(browser.get()).substr(0, 17), "HTTP/1.1 200 OK\r\n");
  auto code = waited.get();
  ASSERT_TRUE(code.ok()) << code.error();
  EXPECT_EQ(code.value(), "mine");
}

// The head limit is cut to 300 ms while the whole wait stays at 20 s, so a connection closed early
// was closed by its own limit.
TEST(RedirectWait, AConnectionGetsItsOwnShortTimeAndSizeForItsHead) {
  auto listener = bind_redirect_listener();
  ASSERT_TRUE(listener.ok());
  const std::uint16_t port = listener.value().port();
  auto waited = std::async(std::launch::async, [&] {
    return wait_for_oauth_redirect(std::move(listener).value(), "S1", std::chrono::seconds(20),
                                   std::chrono::milliseconds(300));
  });
  UniqueFd half = connect_to(port);
  // The request line is complete, but the blank line that ends the head never comes, so even a
  // valid callback target must not be taken.
  send_text(half.get(), "GET /callback?state=S1&code=c HTTP/1.1\r\n");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(closed_within(half.get(), std::chrono::seconds(3)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

  UniqueFd oversized = connect_to(port);
  // The 17000 bytes of the header value exceed the limit of 16 * 1024 = 16384 by themselves, and
  // the head is never ended.
  send_text(oversized.get(), "GET /callback?state=S1&code=c HTTP/1.1\r\nX: " + std::string(17000, 'a'));
  EXPECT_EQ(read_all(oversized.get()).rfind("HTTP/1.1 431 ", 0), 0u);

  // More idle connections than are served at once: the redirect is still taken once their time is up.
  std::vector<UniqueFd> idle;
  // That makes 18 connections for 16 places: the last two and the browser stay in the listen queue
  // until the 300 ms of earlier ones run out and free their places.
  for (std::size_t i = 0; i < max_open_connections + 2; ++i) idle.push_back(connect_to(port));
  UniqueFd browser = connect_to(port);
  send_text(browser.get(), "GET /callback?code=c&state=S1 HTTP/1.1\r\n\r\n");
  auto code = waited.get();
  ASSERT_TRUE(code.ok()) << code.error();
  EXPECT_EQ(code.value(), "c");
}

}  // namespace
}  // namespace sanvelora::google
