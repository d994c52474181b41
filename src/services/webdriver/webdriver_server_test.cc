/*
 * Tests the running server over real TCP connections on the loopback address: who is served, when
 * a connection stays open or is closed, and how the server stops. The fixture starts a server on a
 * free port with a FakeBrowser behind it. Client sends hand-written requests, so that a test can
 * leave out or falsify a header, which an HTTP library might not allow. The browser's count of
 * windows() calls shows whether a refused request got past the server's checks.
 */
#include "services/webdriver/webdriver_server.hh"

#include <gtest/gtest.h>

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <mutex>
#include <nlohmann/json.hpp>

#include "base/testing/other_account.hh"
#include "services/webdriver/testing/fake_browser.hh"

namespace sanvelora::webdriver {
namespace {

using asio::ip::tcp;
using Json = nlohmann::json;

// The head is kept as raw text for searching. The body is a discarded JSON value when it couldn't
// be parsed.
struct Reply {
  int status = 0;
  std::string head;
  Json body;
};

// A plain client on one connection: writes raw requests and reads one answer at a time.
class Client {
 public:
  // Connects at once and throws if nothing listens on the port.
  explicit Client(std::uint16_t port) : socket_(io_) {
    socket_.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port));
  }

  void write(const std::string& raw) { asio::write(socket_, asio::buffer(raw)); }

  // Reads one answer; status 0 when the connection closed first.
  Reply read() {
    asio::error_code ec;
    while (buffer_.find("\r\n\r\n") == std::string::npos) {
      if (!fill(ec)) return {};
    }
    // The bytes may hold more than the head, or even part of the next answer, so positions are
    // counted from the start of the buffer and the rest is kept.
    const auto end = buffer_.find("\r\n\r\n");
    Reply r;
    r.head = buffer_.substr(0, end);
    // "HTTP/1.1 " has nine characters, so the three digits of the status begin at index 9.
    r.status = std::stoi(r.head.substr(9, 3));
    const auto at = r.head.find("Content-Length: ");
    // 16 is the length of "Content-Length: "; stoul stops at the line end. Without the header the
    // body counts as empty.
    const std::size_t length = at == std::string::npos ? 0 : std::stoul(r.head.substr(at + 16));
    // The 4 is the blank line's "\r\n\r\n". A head of 100 bytes with a body of 20 needs 124 bytes.
    while (buffer_.size() < end + 4 + length) {
      if (!fill(ec)) return {};
    }
    // With `false`, a body that isn't JSON gives a discarded value instead of an exception.
    r.body = Json::parse(buffer_.substr(end + 4, length), nullptr, false);
    buffer_.erase(0, end + 4 + length);
    return r;
  }

  // Whether the server has closed the connection (after what it sent was read).
  bool closed_by_server() {
    asio::error_code ec;
    // Waits for the server to send or close. Further data gives false, and so does a reset
    // connection, because just an orderly end reports eof.
    return !fill(ec) && ec == asio::error::eof;
  }

 private:
  bool fill(asio::error_code& ec) {
    char chunk[4096];
    // Blocks until some bytes arrive, which may be fewer than an answer; that is why the callers
    // loop.
    const std::size_t n = socket_.read_some(asio::buffer(chunk), ec);
    if (ec) return false;
    buffer_.append(chunk, n);
    return true;
  }

  asio::io_context io_;
  tcp::socket socket_;
  std::string buffer_;
};

// Each extra header must bring its own "\r\n"; the last one added here is the blank line that ends
// the head.
std::string get_status(std::uint16_t port, const std::string& extra_headers = "") {
  return "GET /status HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + extra_headers + "\r\n";
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port, so tests don't collide with each other or with a
    // running program.
    auto started = WebDriverServer::start(0, browser, ServerIdentity{"1.13.0"});
    ASSERT_TRUE(started) << started.error();
    server = std::move(started).value();
    port = server->port();
    ASSERT_NE(port, 0);
  }

  // Declared before the server and so destroyed after it, as the server needs its browser until it
  // has stopped.
  testing::FakeBrowser browser;
  std::unique_ptr<WebDriverServer> server;
  std::uint16_t port = 0;
};

// Both requests use one socket, so the second answer also shows that the first left the connection
// open and its length was right. The second names the host as localhost, which must be accepted
// like 127.0.0.1.
TEST_F(ServerTest, AnswersSeveralRequestsOnOneConnection) {
  Client client(port);
  client.write(get_status(port));
  auto first = client.read();
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body["value"]["ready"], true);
  EXPECT_NE(first.head.find("Content-Type: application/json"), std::string::npos);

  const std::string body = R"({"capabilities":{"alwaysMatch":{"browserName":"sanvelora"}}})";
  client.write("POST /session HTTP/1.1\r\nHost: localhost:" + std::to_string(port) +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
               body);
  auto session = client.read();
  EXPECT_EQ(session.status, 200);
  EXPECT_EQ(session.body["value"]["capabilities"]["browserName"], "sanvelora");
}

// The Origin row names the server's own address and must be refused all the same: the header's
// presence is enough. The foreign Host row has the right port, so the host name alone decides.
TEST_F(ServerTest, RefusesRequestsFromPagesOrForOtherHostsAndClosesTheConnection) {
  struct Case {
    const char* why;
    std::string request;
  };
  const Case cases[] = {
      {"Origin header", get_status(port, "Origin: http://127.0.0.1:" + std::to_string(port) + "\r\n")},
      {"foreign Host", "GET /status HTTP/1.1\r\nHost: evil.example:" + std::to_string(port) + "\r\n\r\n"},
      {"no Host", "GET /status HTTP/1.1\r\n\r\n"},
  };
  for (const auto& c : cases) {
    // A new connection for each row, since the server closes the one it refuses.
    Client client(port);
    client.write(c.request);
    auto r = client.read();
    EXPECT_EQ(r.status, 403) << c.why;
    EXPECT_FALSE(r.body["value"]["message"].get<std::string>().empty()) << c.why;
    EXPECT_TRUE(client.closed_by_server()) << c.why;
  }
  EXPECT_EQ(browser.windows_calls, 0) << "a refused request reached the protocol";
}

// Content-Length is computed from the body, so the body can be edited without breaking the
// request.
std::string post_session(const std::string& host_and_port) {
  const std::string body = R"({"capabilities":{"alwaysMatch":{"browserName":"sanvelora"}}})";
  return "POST /session HTTP/1.1\r\nHost: " + host_and_port +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Both a harmless request and one that would open a session must be refused with an error that
// names the other account.
TEST_F(ServerTest, ServesOnlyTheAccountThatRunsTheProgram) {
  if (!sanvelora::testing::can_act_as_other_account())
    GTEST_SKIP() << "needs root to start a client as another account";
  const std::string host = "127.0.0.1:" + std::to_string(port);
  for (const std::string& request : {get_status(port), post_session(host)}) {
    sanvelora::testing::OtherAccountClient other(port, request);
    const auto met = other.finish();
    ASSERT_EQ(met.exit_code, 0);
    // rfind with position 0 looks at the start alone, so this asks whether the raw answer begins
    // with the status line.
    EXPECT_EQ(met.answer.rfind("HTTP/1.1 403 Forbidden\r\n", 0), 0u) << met.answer;
    const auto body = Json::parse(met.answer.substr(met.answer.find("\r\n\r\n") + 4), nullptr, false);
    EXPECT_EQ(body["value"]["error"], "unknown error") << met.answer;
    EXPECT_NE(body["value"]["message"].get<std::string>().find("another account of this computer (uid 65534)"),
              std::string::npos)
        << met.answer;
  }
  EXPECT_EQ(browser.windows_calls, 0) << "a refused request reached the protocol";

  // The program's own account is served, and finds no session that the other one opened.
  Client client(port);
  client.write(get_status(port));
  EXPECT_EQ(client.read().status, 200);
  client.write(post_session(host));
  auto session = client.read();
  EXPECT_EQ(session.status, 200) << session.body.dump();
}

// Chunked bodies are answered with 501, Not Implemented. The request itself is complete, as "0" is
// the closing chunk, so the server isn't left waiting for more.
TEST_F(ServerTest, AnswersAMalformedRequestWithItsStatusAndCloses) {
  Client client(port);
  client.write("POST /session HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
               "\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n");
  auto r = client.read();
  EXPECT_EQ(r.status, 501);
  EXPECT_TRUE(client.closed_by_server());
}

// The error must name the port, and the failed start must not disturb the server that holds it.
TEST_F(ServerTest, ASecondServerCannotTakeAPortInUseAndTheFirstGoesOn) {
  testing::FakeBrowser other;
  auto second = WebDriverServer::start(port, other, ServerIdentity{"1.13.0"});
  ASSERT_FALSE(second);
  EXPECT_NE(second.error().find(std::to_string(port)), std::string::npos) << second.error();
  Client client(port);
  client.write(get_status(port));
  EXPECT_EQ(client.read().status, 200);
}

TEST_F(ServerTest, StopsWhileAnAnswerIsStillOnItsWay) {
  // A page that never answers: the server must still shut down cleanly.
  std::mutex mutex;
  std::vector<std::function<void()>> held;
  // Parks answers instead of running them. It is called from the server's thread while the test
  // polls, hence the mutex, and it is set before the first request is sent.
  browser.deliver = [&](std::function<void()> fn) {
    std::lock_guard lock(mutex);
    held.push_back(std::move(fn));
  };
  auto holding = [&] {
    std::lock_guard lock(mutex);
    return !held.empty();
  };
  Client client(port);
  client.write(get_status(port));
  // Waits up to a second (100 times 10 ms) for the status request to reach the browser; stopping
  // earlier would test nothing.
  for (int i = 0; i < 100 && !holding(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(holding());
  // Joins the server's thread, so `held` can be read below without the lock.
  server.reset();
  for (auto& fn : held) fn();  // the late answer is dropped, not delivered to a dead protocol
}

}  // namespace
}  // namespace sanvelora::webdriver
