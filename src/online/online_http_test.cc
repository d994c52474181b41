#include "online/online_http.hh"

#include <gtest/gtest.h>

#include "lib/http/testing/loopback_http_server.hh"

namespace sanvelora::online {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;

TEST(OnlineHttp, EveryRequestHasAConnectTimeOutAndAStallLimitButNoTotalLimit) {
  const auto request = online_request("POST", "https://example.invalid/token");
  EXPECT_EQ(request.connect_timeout, std::chrono::seconds(30));
  EXPECT_EQ(request.stall_timeout, std::chrono::seconds(60));
  EXPECT_EQ(request.total_timeout.count(), 0);
}

TEST(OnlineHttp, ASilentServerFailsPastTheStallLimitWithTheClientsOwnText) {
  LoopbackHttpServer server([](const testing::HttpRequest&) {
    HttpResponse r;
    r.body = "late";
    r.delay = std::chrono::seconds(4);
    return r;
  });
  auto request = online_request("GET", server.url("/slow"));
  request.stall_timeout = std::chrono::seconds(1);
  const auto started = std::chrono::steady_clock::now();
  auto reply = send(request);
  ASSERT_FALSE(reply.ok());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  EXPECT_NE(reply.error().find("too slow"), std::string::npos) << reply.error();
}

TEST(OnlineHttp, KeepsTheStatusWhenTheBodyBreaksOff) {
  LoopbackHttpServer server([](const testing::HttpRequest& request) {
    HttpResponse r;
    r.status = 400;
    r.content_type = "text/plain; charset=ISO-8859-1";
    r.body = "caf\xE9\n";
    if (request.target == "/broken") {
      r.send_content_length = false;
      r.headers = {"Content-Length: 100"};
    }
    return r;
  });
  auto whole = send(online_request("GET", server.url("/whole")));
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_EQ(whole.value().status, 400);
  EXPECT_EQ(whole.value().text, "caf\xC3\xA9\n");

  auto broken = send(online_request("GET", server.url("/broken")));
  ASSERT_TRUE(broken.ok()) << broken.error();
  EXPECT_EQ(broken.value().status, 400);
  EXPECT_EQ(broken.value().text, "");
}

TEST(OnlineHttp, ARequestThatCannotBeMadeFailsWithoutAPrefix) {
  auto reply = send(online_request("GET", "http://127.0.0.1:" + std::to_string(testing::unused_loopback_port()) + "/"));
  ASSERT_FALSE(reply.ok());
  EXPECT_NE(reply.error().find("127.0.0.1"), std::string::npos) << reply.error();
}

}  // namespace
}  // namespace sanvelora::online
