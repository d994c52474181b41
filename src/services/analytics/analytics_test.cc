/*
 * Runs the analytics service on a real io_context with worker threads against a collector on the
 * loopback interface. Events go in through the host operation or directly through track, and the
 * tests look at the requests that arrive, the queue length and the lines on standard error. Short
 * flush intervals keep the waits small. Where standard error is compared, the runtime is stopped
 * first, so that no worker can still write to it.
 */
#include "services/analytics/analytics.hh"

#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <chrono>
#include <regex>
#include <thread>

#include "base/app_config.hh"
#include "base/http/testing/loopback_http_server.hh"
#include "services/analytics/app_key.hh"

namespace sanvelora::analytics {
namespace {

using namespace std::chrono_literals;
using http::testing::HttpRequest;
using http::testing::HttpResponse;
using nlohmann::json;
using shell::Reply;

// The host runtime as the program runs it: an io_context on worker threads.
class Runtime {
 public:
  Runtime() {
    // Two workers, so that one remains free for other handlers while a send blocks the other.
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { io_.run(); });
  }
  ~Runtime() { stop(); }
  // Drops handlers that have not started and waits for the running ones. Tests call it early and
  // the destructor calls it again; the joinable check makes the second call harmless.
  void stop() {
    guard_.reset();
    io_.stop();
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }
  asio::io_context& io() { return io_; }

 private:
  asio::io_context io_;
  // Keeps run() from returning while nothing is pending, as before the first service is created;
  // otherwise the workers would end at once.
  asio::executor_work_guard<asio::io_context::executor_type> guard_ = asio::make_work_guard(io_);
  std::vector<std::thread> threads_;
};

std::vector<std::string> event_names(const HttpRequest& request) {
  std::vector<std::string> names;
  const json body = json::parse(request.body);
  for (const auto& e : body["events"]) names.push_back(e["name"]);
  return names;
}

// Each failure report ends in one newline, so the count equals the number of reports.
int count_lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class AnalyticsTest : public ::testing::Test {
 protected:
  // A tick every 50 ms makes sends happen soon after an event is queued, while the 5 s request
  // timeout stays far above what a local answer needs.
  AnalyticsSettings settings(const std::string& endpoint) {
    AnalyticsSettings s;
    s.app_key = "EU01-0123456789";
    s.endpoint = endpoint;
    s.app_version = "1.13.0";
    s.flush_interval = 50ms;
    s.request_timeout = 5s;
    return s;
  }

  // Invokes analytics.track_event as a page would; the answer is given before this returns.
  Reply track(Analytics& analytics, json args) {
    std::optional<Reply> reply;
    shell::Invocation inv;
    inv.name = "analytics.track_event";
    inv.payload = std::move(args);
    inv.caller.window_label = "main";
    // The responder writes to a local variable by reference, which works only because the
    // operation answers before run returns.
    inv.respond = shell::Responder([&reply](Reply r) { reply = std::move(r); });
    auto ops = analytics.operations();
    EXPECT_EQ(ops.size(), 1u);
    ops.at(0).run(std::move(inv));
    return reply ? *reply : Reply::fail("no answer at once");
  }

  // As a fixture member it outlives the Analytics objects created in the test bodies, as the
  // service requires of its runtime.
  Runtime runtime_;
};

TEST_F(AnalyticsTest, ALocalCollectorReceivesTheBatchWithTheEventAndItsProperties) {
  http::testing::LoopbackHttpServer collector([](const HttpRequest&) {
    return HttpResponse{200, "application/json", "{}"};
  });
  Analytics analytics(runtime_.io(), settings(collector.url("/v1/batch")));

  Reply reply =
      track(analytics,
            {{"name", "update_started"},
             {"props", {{"deviceId", "5b1f0c1e-0000-4000-8000-000000000001"}, {"version", "1.14.0"}, {"major", 0}}}});
  ASSERT_EQ(reply.kind, Reply::Kind::Value) << reply.error;
  EXPECT_EQ(reply.value, nullptr);

  ASSERT_TRUE(collector.wait_for_requests(1, 5s));
  HttpRequest request = collector.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/v1/batch");
  EXPECT_EQ(request.headers["content-type"], "application/json");
  json body = json::parse(request.body);
  EXPECT_EQ(body["appKey"], "EU01-0123456789");
  ASSERT_EQ(body["events"].size(), 1u);
  const json& event = body["events"][0];
  EXPECT_EQ(event["name"], "update_started");
  EXPECT_EQ(event["props"],
            (json{{"deviceId", "5b1f0c1e-0000-4000-8000-000000000001"}, {"version", "1.14.0"}, {"major", 0}}));
  EXPECT_EQ(event["appVersion"], "1.13.0");
  // The 4 and the [89ab] are the version and variant digits that new_session_id forces; the other
  // digits are random.
  EXPECT_TRUE(std::regex_match(event["sessionId"].get<std::string>(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << event["sessionId"];
  EXPECT_TRUE(
      std::regex_match(event["timestamp"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
      << event["timestamp"];
  // The batch leaves the queue before it is posted, so the queue is already empty once the request
  // has arrived.
  EXPECT_EQ(analytics.queued(), 0u);
}

TEST_F(AnalyticsTest, TheQueueIsSentInOrderInBatchesOfTheConfiguredSize) {
  http::testing::LoopbackHttpServer collector([](const HttpRequest&) { return HttpResponse{204, "text/plain", ""}; });
  AnalyticsSettings s = settings(collector.url("/collect"));
  s.batch_size = 3;
  // The longer interval leaves time to queue all seven events before the first tick. One flush
  // then sends them as 3, 3 and 1.
  s.flush_interval = 300ms;
  Analytics analytics(runtime_.io(), s);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(analytics.track({{"name", "e" + std::to_string(i)}}).ok());

  ASSERT_TRUE(collector.wait_for_requests(3, 5s));
  auto requests = collector.requests();
  EXPECT_EQ(event_names(requests[0]), (std::vector<std::string>{"e0", "e1", "e2"}));
  EXPECT_EQ(event_names(requests[1]), (std::vector<std::string>{"e3", "e4", "e5"}));
  EXPECT_EQ(event_names(requests[2]), (std::vector<std::string>{"e6"}));
  // Each batch names the same run of the program.
  EXPECT_EQ(json::parse(requests[0].body)["events"][0]["sessionId"],
            json::parse(requests[2].body)["events"][0]["sessionId"]);
}

TEST_F(AnalyticsTest, WithTheCollectorDownTheProgramGoesOnAndTheQueueStaysBounded) {
  // Nothing listens on this port, so every send fails.
  AnalyticsSettings s =
      settings("http://127.0.0.1:" + std::to_string(http::testing::unused_loopback_port()) + "/v1/batch");
  s.queue_capacity = 100;
  s.batch_size = 10;
  ::testing::internal::CaptureStderr();
  {
    Analytics analytics(runtime_.io(), s);
    for (int i = 0; i < 5000; ++i) {
      Reply r = track(analytics, {{"name", "screen_view"}, {"props", {{"name", "home"}, {"n", i}}}});
      ASSERT_EQ(r.kind, Reply::Kind::Value) << r.error;
      // Fifty times the capacity is pushed, and each call must still be answered with success: a
      // full queue is no error for the page.
      ASSERT_LE(analytics.queued(), 100u);
    }
    // Every tick fails and drops its batch; nothing piles up.
    std::this_thread::sleep_for(400ms);
    // A failing flush gives up after one batch of 10, so the queue need not be empty by now, only
    // below its capacity.
    EXPECT_LT(analytics.queued(), 100u);
  }
  runtime_.stop();
  std::string err = ::testing::internal::GetCapturedStderr();
  // Several ticks have failed, but with no success between them they form one run and give one
  // line.
  EXPECT_EQ(count_lines(err), 1) << err;
  EXPECT_TRUE(err.starts_with("analytics: events dropped, the collector could not be reached: ")) << err;
}

TEST_F(AnalyticsTest, AFailedBatchIsDroppedAndEachRunOfFailuresIsReportedOnce) {
  // Answers: 500, 500, 200, 500 — two runs of failures.
  std::atomic<int> served{0};
  http::testing::LoopbackHttpServer collector([&](const HttpRequest&) {
    int n = served++;
    // The third request, n == 2, is the only success; it clears the failing flag, so the fourth
    // request starts a new run.
    return HttpResponse{n == 2 ? 200 : 500, "text/plain", ""};
  });
  Analytics analytics(runtime_.io(), settings(collector.url("/v1/batch")));
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(analytics.track({{"name", "e" + std::to_string(i)}}).ok());
    // Waiting for each request before tracking the next event keeps every batch at one event, so
    // the order of answers matches the order of events.
    ASSERT_TRUE(collector.wait_for_requests(static_cast<std::size_t>(i + 1), 5s)) << i;
  }
  std::this_thread::sleep_for(200ms);  // more ticks, nothing left to send
  runtime_.stop();
  std::string err = ::testing::internal::GetCapturedStderr();

  auto requests = collector.requests();
  ASSERT_EQ(requests.size(), 4u) << "a failed batch is not sent again";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(event_names(requests[i]), (std::vector<std::string>{"e" + std::to_string(i)}));
  // The first two failures share a line and the last one gets its own.
  EXPECT_EQ(count_lines(err), 2) << err;
  EXPECT_NE(err.find("the collector answered HTTP 500"), std::string::npos) << err;
}

TEST_F(AnalyticsTest, ASlowCollectorHoldsUpNeitherTrackEventNorTheServicesEnd) {
  http::testing::LoopbackHttpServer collector([](const HttpRequest&) {
    // The 20 s delay is longer than every limit in this test, so nothing here can pass by
    // receiving the answer.
    return HttpResponse{200, "text/plain", "", true, 20s};
  });
  auto analytics = std::make_unique<Analytics>(runtime_.io(), settings(collector.url("/v1/batch")));
  ASSERT_TRUE(analytics->track({{"name", "app_started"}}).ok());
  ASSERT_TRUE(collector.wait_for_requests(1, 5s));  // a send is now stuck waiting for the answer

  auto started = std::chrono::steady_clock::now();
  // These calls only add to the queue while the strand is held by the stuck send, so they must not
  // wait for it.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(track(*analytics, {{"name", "screen_view"}}).kind, Reply::Kind::Value);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);

  started = std::chrono::steady_clock::now();
  analytics.reset();
  runtime_.stop();  // the stuck send is abandoned, so the workers end promptly
  // stop joins the workers, so the time includes the end of the stuck send. The limit is below the
  // 5 s request timeout: the send has to end through the stopped flag, not by timing out.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

TEST_F(AnalyticsTest, AnUnusableKeyRefusesEventsAndSendsNothing) {
  http::testing::LoopbackHttpServer collector([](const HttpRequest&) { return HttpResponse{}; });
  struct Case {
    std::string key;
    std::string endpoint;
    std::string error;
  };
  // The first key is too short and fails in spite of a usable endpoint. The second is well formed,
  // but its endpoint is empty, so the region has to be looked up and is unknown; with an endpoint
  // given, the region would not be consulted.
  for (const Case& c :
       {Case{"EU01-12345", collector.url("/v1/batch"),
             "analytics is not configured: the analytics key is not of the form XX00-0000000000"},
        Case{"ZZ01-0123456789", "", "analytics is not configured: the analytics key names an unknown region: ZZ"}}) {
    AnalyticsSettings s = settings(c.endpoint);
    s.app_key = c.key;
    Analytics analytics(runtime_.io(), s);
    Reply r = track(analytics, {{"name", "app_started"}});
    ASSERT_EQ(r.kind, Reply::Kind::Error) << c.key;
    EXPECT_EQ(r.error, c.error);
  }
  // Three flush intervals, enough for a wrongly started loop to have sent something.
  std::this_thread::sleep_for(150ms);
  EXPECT_TRUE(collector.requests().empty());
}

TEST_F(AnalyticsTest, MalformedArgumentsAreRefusedWithTheReason) {
  // The endpoint is a mere placeholder: the event is refused before it is queued, so there is
  // nothing to send.
  Analytics analytics(runtime_.io(), settings("http://127.0.0.1:9/unused"));
  Reply r = track(analytics, {{"name", "x"}, {"props", {{"flag", true}}}});
  ASSERT_EQ(r.kind, Reply::Kind::Error);
  EXPECT_EQ(r.error, "analytics event property flag must be a text or a number");
  EXPECT_EQ(analytics.queued(), 0u);
}

TEST(AnalyticsSettings, TheBuildsKeyHasTheRequiredForm) {
  AnalyticsSettings s = default_analytics_settings();
  // Two letters, two digits, a hyphen and ten digits make 15 characters.
  EXPECT_EQ(s.app_key.size(), 15u);
  auto key = parse_app_key(s.app_key);
  ASSERT_TRUE(key.ok()) << key.error();
  // A build without its own endpoint must have a key whose region has a collector, or the service
  // would refuse every event.
  EXPECT_TRUE(!s.endpoint.empty() || collector_for_region(key.value().region).ok());
  EXPECT_EQ(s.app_version, config::version());
}

}  // namespace
}  // namespace sanvelora::analytics
