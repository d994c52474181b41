/*
 * Runs send against HTTP servers on the loopback address, each scripted by a lambda that sets the
 * status, headers, delay or trickle of its answer. The first two tests only check computed values
 * and send nothing. In the timed tests an upper bound on the elapsed time shows that the request
 * was ended early instead of waiting for the whole answer.
 */
#include "online/online_http.hh"

#include <gtest/gtest.h>

#include <utility>

#include "base/http/testing/loopback_http_server.hh"
#include "online/online_settings.hh"

namespace sanvelora::online {
namespace {

using http::testing::HttpResponse;
using http::testing::LoopbackHttpServer;

TEST(OnlineHttp, EveryRequestHasAConnectTimeOutAStallLimitAndItsDeadlineAndFollowsNoRedirect) {
  // The request is only built, never sent, so the address need not exist.
  const auto request = online_request("POST", "https://example.invalid/token", std::chrono::seconds(30));
  EXPECT_EQ(request.connect_timeout, std::chrono::seconds(30));
  EXPECT_EQ(request.stall_timeout, std::chrono::seconds(60));
  EXPECT_EQ(request.total_timeout, std::chrono::seconds(30));
  EXPECT_EQ(request.max_redirects, 0);
  // Checks the default in the struct, not the value that online_settings() takes from the build.
  EXPECT_EQ(OnlineSettings{}.request_deadline, std::chrono::seconds(30));
}

TEST(OnlineHttp, AnUploadsDeadlineGrowsBySecondForEvery16KiBBegun) {
  // The cases sit on both sides of a step: one byte already costs a second, exactly 16 KiB still
  // costs one, and a byte more costs two. 50 MiB are 3200 such blocks.
  const std::pair<std::uint64_t, std::chrono::milliseconds> cases[] = {
      {0, std::chrono::seconds(30)},
      {1, std::chrono::seconds(31)},
      {16 * 1024, std::chrono::seconds(31)},
      {16 * 1024 + 1, std::chrono::seconds(32)},
      {50u << 20, std::chrono::seconds(30 + 3200)},
  };
  for (const auto& [bytes, deadline] : cases) {
    EXPECT_EQ(upload_deadline(std::chrono::seconds(30), bytes), deadline) << bytes;
  }
}

TEST(OnlineHttp, AServerThatTricklesItsAnswerIsCutAtTheDeadlineWithAPlainText) {
  LoopbackHttpServer server([](const http::testing::HttpRequest&) {
    HttpResponse r;
    // At the pace set below, these 100 bytes would take about 50 s, far past the 1.5 s deadline.
    r.body = std::string(100, 'x');
    r.trickle = std::chrono::milliseconds(500);  // 2 bytes a second: never too slow for the stall limit
    return r;
  });
  const auto started = std::chrono::steady_clock::now();
  auto reply = send(online_request("POST", server.url("/token"), std::chrono::milliseconds(1500)));
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(reply.ok());
  // The text gives whole seconds, so 1500 ms reads as 2 s although the request ends sooner.
  EXPECT_EQ(reply.error(), "no complete answer within 2 s; the request was given up");
  EXPECT_GE(took, std::chrono::milliseconds(1500));
  EXPECT_LT(took, std::chrono::seconds(4));
}

TEST(OnlineHttp, ARedirectIsRefusedByItsStatusAndTheOtherAddressSeesNothing) {
  // Answers normally and outlives the loop, so a redirect followed for any of the statuses would
  // show up in its list of requests.
  LoopbackHttpServer elsewhere([](const http::testing::HttpRequest&) { return HttpResponse{}; });
  for (const int status : {301, 302, 303, 307, 308}) {
    LoopbackHttpServer server([&](const http::testing::HttpRequest&) {
      HttpResponse r;
      r.status = status;
      r.headers = {"Location: " + elsewhere.url("/token")};
      return r;
    });
    auto request = online_request("POST", server.url("/token"), std::chrono::seconds(10));
    // A client that follows a 307 or 308 repeats the body, so these values would reach the other
    // server.
    request.body = "client_secret=s&refresh_token=r";
    auto reply = send(request);
    ASSERT_FALSE(reply.ok()) << status;
    EXPECT_EQ(reply.error(), "the server answered " + std::to_string(status) + ", a redirect, which is not followed");
    // A single request shows that the refusal does not lead to a retry.
    EXPECT_EQ(server.requests().size(), 1u);
  }
  EXPECT_TRUE(elsewhere.requests().empty());
}

TEST(OnlineHttp, ASilentServerFailsPastTheStallLimitWithTheClientsOwnText) {
  LoopbackHttpServer server([](const http::testing::HttpRequest&) {
    HttpResponse r;
    r.body = "late";
    r.delay = std::chrono::seconds(4);
    return r;
  });
  auto request = online_request("GET", server.url("/slow"), std::chrono::seconds(30));
  // The answer comes after 4 s and the deadline is 30 s, so with this limit the stall check is the
  // first to end the request.
  request.stall_timeout = std::chrono::seconds(1);
  const auto started = std::chrono::steady_clock::now();
  auto reply = send(request);
  ASSERT_FALSE(reply.ok());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  // Less time has passed than the total time-out, so send hands on the client's text and not
  // deadline_passed.
  EXPECT_NE(reply.error().find("too slow"), std::string::npos) << reply.error();
}

TEST(OnlineHttp, KeepsTheStatusWhenTheBodyBreaksOff) {
  LoopbackHttpServer server([](const http::testing::HttpRequest& request) {
    HttpResponse r;
    r.status = 400;
    r.content_type = "text/plain; charset=ISO-8859-1";
    r.body = "caf\xE9\n";
    if (request.target == "/broken") {
      r.send_content_length = false;
      // Promises 100 bytes where the body has five, so it counts as broken off.
      r.headers = {"Content-Length: 100"};
    }
    return r;
  });
  auto whole = send(online_request("GET", server.url("/whole"), std::chrono::seconds(30)));
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_EQ(whole.value().status, 400);
  EXPECT_EQ(whole.value().text, "caf\xC3\xA9\n");

  auto broken = send(online_request("GET", server.url("/broken"), std::chrono::seconds(30)));
  ASSERT_TRUE(broken.ok()) << broken.error();
  EXPECT_EQ(broken.value().status, 400);
  // The text stays empty because send decodes only a complete body.
  EXPECT_EQ(broken.value().text, "");
}

TEST(OnlineHttp, ARequestThatCannotBeMadeFailsWithoutAPrefix) {
  auto reply =
      send(online_request("GET", "http://127.0.0.1:" + std::to_string(http::testing::unused_loopback_port()) + "/",
                          std::chrono::seconds(30)));
  ASSERT_FALSE(reply.ok());
  // Looks only for the address, since the rest of the wording belongs to the client.
  EXPECT_NE(reply.error().find("127.0.0.1"), std::string::npos) << reply.error();
}

}  // namespace
}  // namespace sanvelora::online
