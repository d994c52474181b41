/*
 * Feeds parse_request whole, cut, joined and malformed requests and checks the status, the fields
 * and the number of bytes taken. One sample POST serves the first three tests: it is read whole,
 * then cut at each length, then followed by a second request. The later tests build their own text
 * for line ends, refusals, repeated lengths, limits and keep-alive. No socket is involved, so what
 * the listener does between two calls is played out by hand.
 */
#include "services/webdriver/http_request.hh"

#include <gtest/gtest.h>

namespace sanvelora::webdriver {
namespace {

using Status = ParseResult::Status;

const std::string post_body = R"({"using":"css selector","value":"#a"})";
// The length is computed from post_body, which must stay defined above: variables of one file are
// initialized in order.
const std::string post_request =
    "POST /session/abc/element HTTP/1.1\r\n"
    "Host: 127.0.0.1:4445\r\n"
    "Content-Type: application/json;charset=UTF-8\r\n"
    "Content-Length: " +
    std::to_string(post_body.size()) +
    "\r\n"
    "\r\n" +
    post_body;

TEST(HttpRequest, ReadsRequestLineHeadersAndBodyOfTheGivenLength) {
  auto r = parse_request(post_request);
  ASSERT_EQ(r.status, Status::Complete) << r.error;
  EXPECT_EQ(r.request.method, "POST");
  EXPECT_EQ(r.request.target, "/session/abc/element");
  EXPECT_EQ(r.request.version, "HTTP/1.1");
  // The names are asked for in another case than they were sent in, to cover the comparison
  // without regard to case.
  EXPECT_EQ(r.request.header("host"), "127.0.0.1:4445");
  EXPECT_EQ(r.request.header("CONTENT-TYPE"), "application/json;charset=UTF-8");
  EXPECT_EQ(r.request.body, post_body);
  EXPECT_EQ(r.consumed, post_request.size());
}

TEST(HttpRequest, EveryShorterPrefixOfAValidRequestIsIncomplete) {
  // A request that arrives in pieces must never be judged before it is whole.
  for (std::size_t n = 0; n < post_request.size(); ++n) {
    auto r = parse_request(std::string_view(post_request).substr(0, n));
    ASSERT_EQ(r.status, Status::Incomplete) << "after " << n << " bytes: " << r.error;
  }
}

TEST(HttpRequest, LeavesTheNextRequestOfTheConnectionInTheBuffer) {
  const std::string second = "GET /status HTTP/1.1\r\nHost: localhost:4445\r\n\r\n";
  const std::string both = post_request + second;
  auto first = parse_request(both);
  ASSERT_EQ(first.status, Status::Complete);
  EXPECT_EQ(first.consumed, post_request.size());
  // Does what a connection does between requests: drop the consumed bytes and parse what is left.
  auto next = parse_request(std::string_view(both).substr(first.consumed));
  ASSERT_EQ(next.status, Status::Complete);
  EXPECT_EQ(next.request.target, "/status");
  EXPECT_EQ(next.request.body, "");
}

TEST(HttpRequest, AcceptsBareLineFeedsAndSkipsEmptyLinesBeforeTheRequest) {
  // Three bytes of line ends come first. The header has no blank after its colon and a second
  // colon in its value, and both must be read correctly.
  auto r = parse_request("\r\n\nGET /status?x=1 HTTP/1.0\nHost:localhost:1\n\n");
  ASSERT_EQ(r.status, Status::Complete) << r.error;
  EXPECT_EQ(r.request.path(), "/status");
  EXPECT_EQ(r.request.header("Host"), "localhost:1");
}

TEST(HttpRequest, RefusesRequestsThatCanNeverBeValid) {
  struct Case {
    const char* why;
    std::string text;
    int status;
  };
  // Each text contains the empty line that ends the headers, since the parser judges the lines
  // only after finding it; without it these would be Incomplete. Each row is meant to break one
  // rule, and the status tells which kind of refusal it met.
  const Case cases[] = {
      {"unknown HTTP version", "GET /status HTTP/2.0\r\n\r\n", 505},
      {"no version", "GET /status\r\n\r\n", 400},
      {"two blanks in the request line", "GET  /status HTTP/1.1\r\n\r\n", 400},
      {"absolute-form target", "GET http://127.0.0.1:4445/status HTTP/1.1\r\n\r\n", 400},
      {"method with a separator", "G(T /status HTTP/1.1\r\n\r\n", 400},
      {"blank before the colon", "GET / HTTP/1.1\r\nHost : localhost:1\r\n\r\n", 400},
      {"folded header line", "GET / HTTP/1.1\r\nX-A: 1\r\n 2\r\n\r\n", 400},
      {"header line without colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", 400},
      {"control character in a value", std::string("GET / HTTP/1.1\r\nX-A: a\x01z\r\n\r\n"), 400},
      {"transfer coding", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501},
      {"length that is no number", "POST / HTTP/1.1\r\nContent-Length: 1a\r\n\r\n", 400},
      {"negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
      {"two different lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
  };
  for (const auto& c : cases) {
    auto r = parse_request(c.text);
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
    EXPECT_EQ(r.status, Status::Invalid) << c.why;
    EXPECT_EQ(r.error_status, c.status) << c.why;
    EXPECT_FALSE(r.error.empty()) << c.why;
  }
}

TEST(HttpRequest, TheSameLengthGivenTwiceIsOneLength) {
  // The second name is in lower case, so the two fields must also be recognized as the same
  // header.
  auto r = parse_request("POST / HTTP/1.1\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nab");
  ASSERT_EQ(r.status, Status::Complete) << r.error;
  EXPECT_EQ(r.request.body, "ab");
}

TEST(HttpRequest, LimitsTheHeaderSectionAndTheBody) {
  // In the order of the struct: 64 bytes of headers, 10 bytes of body.
  ParseLimits limits{64, 10};
  // The header section is refused as soon as it is too long, ended or not.
  auto endless = parse_request("GET / HTTP/1.1\r\nX-Long: " + std::string(100, 'a'), limits);
  // The text is 16 + 8 + 100 = 124 bytes with no empty line, which under the default limits would
  // be Incomplete.
  EXPECT_EQ(endless.status, Status::Invalid);
  EXPECT_EQ(endless.error_status, 431);
  // The body is refused by its announced length, before it arrives.
  auto big = parse_request("POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\n", limits);
  EXPECT_EQ(big.status, Status::Invalid);
  EXPECT_EQ(big.error_status, 413);
  // Exactly at the limit: 10 bytes are accepted and 11 are not.
  auto fits = parse_request("POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123456789", limits);
  EXPECT_EQ(fits.status, Status::Complete);
}

TEST(HttpRequest, KeepsTheConnectionOpenAsTheVersionAndConnectionHeaderSay) {
  struct Case {
    const char* version;
    const char* connection;
    bool keep;
  };
  // A null `connection` leaves the header out, which tests the default of each version. The third
  // row puts the option second in a list and in another case.
  const Case cases[] = {
      {"HTTP/1.1", nullptr, true},  {"HTTP/1.1", "close", false},     {"HTTP/1.1", "keep-alive, Close", false},
      {"HTTP/1.0", nullptr, false}, {"HTTP/1.0", "Keep-Alive", true},
  };
  for (const auto& c : cases) {
    std::string text = std::string("GET / ") + c.version + "\r\n";
    if (c.connection) text += std::string("Connection: ") + c.connection + "\r\n";
    text += "\r\n";
    auto r = parse_request(text);
    ASSERT_EQ(r.status, Status::Complete);
    EXPECT_EQ(r.request.keep_alive(), c.keep) << c.version << " " << (c.connection ? c.connection : "-");
  }
}

}  // namespace
}  // namespace sanvelora::webdriver
