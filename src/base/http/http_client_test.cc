/*
 * Runs the client against real servers on the loopback address, so requests pass through actual
 * sockets and, in the redirect test, through TLS. Each test starts its server with a handler that
 * picks the answer from the request, calls perform on the test's own thread, then checks the
 * result and, in some tests, what the server recorded. The servers are locals, so leaving a test
 * stops them and joins their threads.
 */
#include "base/http/http_client.hh"

#include <gtest/gtest.h>

#include "base/http/testing/loopback_http_server.hh"

namespace sanvelora::http {
namespace {

using http::testing::HttpResponse;
using http::testing::LoopbackHttpServer;

HttpResponse text(int status, std::string body) {
  HttpResponse r;
  r.status = status;
  r.content_type = "text/plain";
  r.body = std::move(body);
  return r;
}

// `to` goes into the header unchanged, so it may be a full URL or only a path, which the client
// resolves against the server it asked.
HttpResponse redirect(const std::string& to) {
  HttpResponse r = text(302, "moved");
  r.headers.push_back("Location: " + to);
  return r;
}

TEST(HttpClient, AnswersEveryStatusWithItsBodyAndSendsTheRequestAsGiven) {
  LoopbackHttpServer server([](const http::testing::HttpRequest& request) {
    // A 404 with a body must come back as an ordinary answer, not as an error.
    if (request.target == "/missing") return text(404, "no such thing");
    return text(200, request.method + " " + request.body);
  });
  Request post;
  post.method = "POST";
  post.url = server.url("/echo");
  post.headers = {"Content-Type: application/json", "apikey: k"};
  post.body = R"({"a":1})";
  post.user_agent = "Sanvelora/test";
  auto answer = perform(post);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value().status, 200);
  EXPECT_EQ(answer.value().text(), R"(POST {"a":1})");
  // The server records a request before it sends the answer, so the entry is there once perform
  // has returned.
  const auto seen = server.requests().front();
  EXPECT_EQ(seen.headers.at("content-type"), "application/json");
  EXPECT_EQ(seen.headers.at("apikey"), "k");
  EXPECT_EQ(seen.headers.at("user-agent"), "Sanvelora/test");

  auto missing = perform(Request{.url = server.url("/missing")});
  ASSERT_TRUE(missing.ok()) << missing.error();
  EXPECT_EQ(missing.value().status, 404);
  EXPECT_EQ(missing.value().text(), "no such thing");
}

TEST(HttpClient, PostsTheBodyPiecesOneAfterAnother) {
  LoopbackHttpServer server([](const http::testing::HttpRequest& request) { return text(200, request.body); });
  const std::string large(300'000, 'x');  // more than libcurl reads at once
  Request post;
  post.method = "POST";
  post.url = server.url("/echo");
  post.body = "not sent";
  // The empty piece stands in the middle to show that it does not end the body early, and
  // post.body is filled to show that the pieces replace it.
  post.body_pieces = {"head|", "", large, "|", "tail"};
  auto answer = perform(post);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value().text(), "head|" + large + "|tail");
  // The 10 are the bytes around the large piece: 5 for "head|", 1 for "|" and 4 for "tail", which
  // makes 300010.
  EXPECT_EQ(server.requests().front().headers.at("content-length"), std::to_string(large.size() + 10));
}

TEST(HttpClient, FollowsRedirectsButNeverFromHttpsToPlainHttp) {
  LoopbackHttpServer plain([](const http::testing::HttpRequest& request) {
    return request.target == "/final" ? text(200, "final") : text(200, "elsewhere");
  });
  // The handlers refer to servers declared earlier. Locals are destroyed in reverse order, so each
  // server has joined its threads before one it refers to goes away.
  LoopbackHttpServer secure(
      [&](const http::testing::HttpRequest& request) {
        if (request.target == "/to-plain") return redirect(plain.url("/final"));
        if (request.target == "/to-secure") return redirect("/final");
        return text(200, "secure final");
      },
      LoopbackHttpServer::Transport::Tls);
  LoopbackHttpServer upgrade([&](const http::testing::HttpRequest&) { return redirect(secure.url("/final")); });

  auto request = [&](std::string url) {
    Request r;
    r.url = std::move(url);
    // Set for the plain start address too, because that request ends at the TLS server after its
    // redirect.
    r.trusted_certificates = secure.certificate_file();
    return perform(r);
  };
  auto same = request(secure.url("/to-secure"));
  ASSERT_TRUE(same.ok()) << same.error();
  EXPECT_EQ(same.value().text(), "secure final");
  auto upgraded = request(upgrade.url("/"));
  ASSERT_TRUE(upgraded.ok()) << upgraded.error();
  EXPECT_EQ(upgraded.value().text(), "secure final");

  auto downgraded = request(secure.url("/to-plain"));
  ASSERT_FALSE(downgraded.ok());
  EXPECT_EQ(downgraded.error(), "refused a redirect from https to plain http (" + plain.url("/final") + ")");
  // The error text alone would not show that nothing was sent; the empty record shows that no
  // request reached the plain server.
  EXPECT_TRUE(plain.requests().empty());
}

TEST(HttpClient, RefusesAnAnswerLargerThanItsLimitWhetherAnnouncedOrNot) {
  LoopbackHttpServer server([](const http::testing::HttpRequest& request) {
    HttpResponse r = text(200, std::string(request.target == "/small" ? 1024 : 4096, 'x'));
    // Without a Content-Length the size shows only as the body arrives, so this path tests the
    // limit on the bytes received.
    r.send_content_length = request.target != "/unannounced";
    return r;
  });
  for (const char* path : {"/announced", "/unannounced"}) {
    Request r;
    r.url = server.url(path);
    r.max_body_bytes = 2048;
    auto answer = perform(r);
    ASSERT_FALSE(answer.ok()) << path;
    EXPECT_EQ(answer.error(), "the answer is larger than the limit of 2048 bytes") << path;
  }
  Request fits;
  fits.url = server.url("/small");
  // Exactly as large as the body: the limit itself is still allowed.
  fits.max_body_bytes = 1024;
  auto answer = perform(fits);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value().body.size(), 1024u);
  // Whole mebibytes are named as MiB, while the 2048 above is given in bytes.
  EXPECT_EQ(too_large(512u << 20), "the answer is larger than the limit of 512 MiB");
}

TEST(HttpClient, ReportsTransportFailuresAndCancelling) {
  auto down =
      perform(Request{.url = "http://127.0.0.1:" + std::to_string(http::testing::unused_loopback_port()) + "/"});
  ASSERT_FALSE(down.ok());
  // The wording is libcurl's own, so only its presence is checked.
  EXPECT_FALSE(down.error().empty());

  LoopbackHttpServer slow([](const http::testing::HttpRequest&) {
    HttpResponse r = text(200, "late");
    // Far longer than the cancelling should take; the server's destructor cuts the wait short, so
    // the test does not last five seconds.
    r.delay = std::chrono::seconds(5);
    return r;
  });
  Observer observer;
  observer.cancelled = [] { return true; };
  auto cancelled = perform(Request{.url = slow.url("/")}, observer);
  ASSERT_FALSE(cancelled.ok());
  EXPECT_EQ(cancelled.error(), "the request was cancelled");
}

}  // namespace
}  // namespace sanvelora::http
