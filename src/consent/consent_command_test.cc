/*
 * Checks the consent record's JSON text and its posting against a loopback HTTP server. The
 * posting test changes the captured status and body between calls, so one server plays the cases
 * in turn, and the recorded requests are inspected afterwards. A last test aims at an unused port
 * to tell a transport error from a refused request.
 */
#include "consent/consent_command.hh"

#include <gtest/gtest.h>

#include "base/http/testing/loopback_http_server.hh"

namespace sanvelora::consent {
namespace {

using http::testing::HttpRequest;
using http::testing::HttpResponse;
using http::testing::LoopbackHttpServer;

TEST(ConsentRequest, WritesAllFiveMembersWithAbsentValuesAsNull) {
  struct Case {
    ConsentRequest request;
    const char* json;
  };
  // Absent and empty must stay distinct: nullopt is written as null while "" stays "", and the
  // spaces around " Drita " survive.
  const Case cases[] = {
      {{"d-1", std::nullopt, std::nullopt, std::nullopt},
       R"({"app":"sanvelora","device_id":"d-1","clinic_name":null,"email":null,"phone":null})"},
      {{"d-1", "", "", ""}, R"({"app":"sanvelora","device_id":"d-1","clinic_name":"","email":"","phone":""})"},
      {{"", " Drita ", "a@b.example", std::nullopt},
       R"({"app":"sanvelora","device_id":"","clinic_name":" Drita ","email":"a@b.example","phone":null})"},
  };
  for (const auto& c : cases) EXPECT_EQ(consent_request_json(c.request), c.json);
}

TEST(ConsentCommand, PostsTheRecordAndTellsSuccessByTheStatusAlone) {
  int status = 200;
  std::string body;
  LoopbackHttpServer backend([&](const HttpRequest&) {
    HttpResponse r;
    r.status = status;
    r.content_type = "text/plain";
    r.body = body;
    return r;
  });
  online::OnlineSettings settings;
  settings.backend_base = backend.url("");
  settings.backend_key = "test-key";

  struct Case {
    int status;
    const char* body;
    const char* error;  // "" for success
  };
  // A 200 whose body isn't JSON still succeeds, which shows the body isn't parsed. A failure
  // carries the body after the prefix with its line break intact, and an empty body leaves the
  // prefix alone.
  const Case cases[] = {
      {200, "not json", ""},
      {204, "", ""},
      {500, "x\ny", "consent submission failed: x\ny"},
      {404, "", "consent submission failed: "},
  };
  for (const auto& c : cases) {
    status = c.status;
    body = c.body;
    auto sent = submit_consent_record(settings, {"d-1", "Drita", std::nullopt, "069"});
    EXPECT_EQ(sent.ok() ? "" : sent.error(), c.error) << c.status;
  }
  const auto requests = backend.requests();
  // One request per case, so a failed reply is not retried; the ASSERT also guards the indexing
  // below.
  ASSERT_EQ(requests.size(), std::size(cases));
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/functions/v1/sanvelora-consent");
  EXPECT_EQ(requests[0].headers.at("apikey"), "test-key");
  EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
  EXPECT_EQ(requests[0].headers.count("authorization"), 0u);
  EXPECT_EQ(requests[0].body,
            R"({"app":"sanvelora","device_id":"d-1","clinic_name":"Drita","email":null,"phone":"069"})");
}

TEST(ConsentCommand, AnUnreachableBackendFailsWithTheClientsTextWithoutAPrefix) {
  online::OnlineSettings settings;
  settings.backend_base = "http://127.0.0.1:" + std::to_string(http::testing::unused_loopback_port());
  auto sent = submit_consent_record(settings, {"d", std::nullopt, std::nullopt, std::nullopt});
  ASSERT_FALSE(sent.ok());
  EXPECT_NE(sent.error().find("127.0.0.1"), std::string::npos) << sent.error();
  // rfind from position 0 matches only at the start, so npos means the text doesn't begin with the
  // prefix.
  EXPECT_EQ(sent.error().rfind(consent_failed, 0), std::string::npos) << sent.error();
}

}  // namespace
}  // namespace sanvelora::consent
