/*
 * Calls refusal() directly on hand-built requests and checks which Host and Origin headers it lets
 * in and what its message names, with no server running.
 */
#include "services/webdriver/request_guard.hh"

#include <gtest/gtest.h>

namespace sanvelora::webdriver {
namespace {

// Headers are kept as given, so a case can repeat one or leave it out.
HttpRequest request_with(std::vector<std::pair<std::string, std::string>> headers) {
  HttpRequest r;
  r.method = "GET";
  r.target = "/status";
  r.version = "HTTP/1.1";
  r.headers = std::move(headers);
  return r;
}

TEST(RequestGuard, LetsInOnlyThisServersOwnNameWithoutAnOrigin) {
  struct Case {
    const char* why;
    std::vector<std::pair<std::string, std::string>> headers;
    bool admitted;
  };
  // The port is compared as text, so 04445 is refused though the number is the same. Lower-case
  // "host" and "origin" show that header names ignore case, and an Origin counts by being present,
  // even when empty.
  const Case cases[] = {
      {"loopback address at the port", {{"Host", "127.0.0.1:4445"}}, true},
      {"localhost at the port", {{"Host", "localhost:4445"}}, true},
      {"host names ignore case", {{"host", "LocalHost:4445"}}, true},
      {"another port", {{"Host", "127.0.0.1:4446"}}, false},
      {"no port (port 80)", {{"Host", "localhost"}}, false},
      {"the port written otherwise", {{"Host", "127.0.0.1:04445"}}, false},
      {"a page's own name (DNS rebinding)", {{"Host", "evil.example:4445"}}, false},
      {"a name that begins like localhost", {{"Host", "localhost.evil.example:4445"}}, false},
      {"the IPv6 loopback, where nothing listens", {{"Host", "[::1]:4445"}}, false},
      {"no Host header", {}, false},
      {"two Host headers", {{"Host", "localhost:4445"}, {"Host", "localhost:4445"}}, false},
      {"an Origin of this server", {{"Host", "127.0.0.1:4445"}, {"Origin", "http://127.0.0.1:4445"}}, false},
      {"an opaque Origin", {{"Host", "127.0.0.1:4445"}, {"Origin", "null"}}, false},
      {"an empty Origin", {{"Host", "127.0.0.1:4445"}, {"origin", ""}}, false},
  };
  for (const auto& c : cases) {
    auto why = refusal(request_with(c.headers), 4445);
    // No reason means admitted, hence the negation.
    EXPECT_EQ(!why.has_value(), c.admitted) << c.why << (why ? ": " + *why : "");
  }
}

TEST(RequestGuard, NamesWhatWasExpectedWhenTheHostIsWrong) {
  // The port differs from the 4445 above, so the message has to be built from the argument.
  auto why = refusal(request_with({{"Host", "evil.example:4446"}}), 4446);
  ASSERT_TRUE(why);
  EXPECT_NE(why->find("127.0.0.1:4446"), std::string::npos) << *why;
}

}  // namespace
}  // namespace sanvelora::webdriver
