/*
 * Exercises token reuse and refresh against an in-memory store and a loopback token endpoint. The
 * fixture's server answers with whatever `reply` holds and moves the store's clock forward by five
 * seconds per request, so a test can tell a time read before the call from one read after it.
 * Cases within a test share the store, the clock and the request log.
 */
#include "google/access_token.hh"

#include <gtest/gtest.h>

#include "google/test_token_ports.hh"
#include "online/reply_reader.hh"

namespace sanvelora::google {
namespace {

using http::testing::HttpRequest;
using http::testing::HttpResponse;
using http::testing::LoopbackHttpServer;

class AccessToken : public ::testing::Test {
 protected:
  AccessToken()
      : google_([this](const HttpRequest&) {
          // The reply is decoded a little later than the call began.
          store_.now += 5;
          return reply;
        }) {}

  Result<std::string> token() { return get_valid_access_token(store_.ports(google_)); }

  HttpResponse reply = json_reply(200, R"({"access_token":"ya29.new","expires_in":3599})");
  MemoryTokenStore store_;
  // Declared last, so it is destroyed first, while the `reply` and `store_` that its handler uses
  // still exist.
  LoopbackHttpServer google_;
};

TEST_F(AccessToken, ReusesTheStoredTokenOnlyWhileItHasMoreThanSixtySecondsLeft) {
  struct Case {
    // Seconds from now to the expiry; signed, so that an expired token can be written as -100.
    std::int64_t left;
    bool refreshes;
  };
  // 61 and 60 sit on either side of the limit: 61 is still reused, 60 fails the strict comparison
  // and refreshes.
  for (const Case c :
       {Case{3600, false}, Case{61, false}, Case{60, true}, Case{1, true}, Case{0, true}, Case{-100, true}}) {
    // Read afresh for each case, since a refresh moves the clock.
    const std::uint64_t before = store_.now;
    store_.stored = MemoryTokenStore::valid(before);
    store_.stored->expires_at = static_cast<std::uint64_t>(static_cast<std::int64_t>(before) + c.left);
    // Requests pile up over the cases, so only the growth is compared.
    const std::size_t requests = google_.requests().size();
    auto got = token();
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got.value(), c.refreshes ? "ya29.new" : "ya29.stored") << c.left;
    EXPECT_EQ(google_.requests().size(), requests + (c.refreshes ? 1 : 0)) << c.left;
  }
  // The cases with 60 seconds or less (60, 1, 0 and -100) saved once each; the two reuses saved
  // nothing.
  EXPECT_EQ(store_.saves, 4);
}

TEST_F(AccessToken, RefreshesWithTheFormAndKeepsWhatTheReplyLeavesOut) {
  struct Case {
    const char* reply;
    const char* refresh_token;
    const char* scope;
  };
  // A missing member and an explicit null both keep the stored value, while an empty scope counts
  // as a value and overwrites it.
  const Case cases[] = {
      {R"({"access_token":"ya29.new","expires_in":3599})", "1//refresh", "openid email"},
      {R"({"access_token":"ya29.new","expires_in":3599,"refresh_token":null,"scope":null})", "1//refresh",
       "openid email"},
      {R"({"access_token":"ya29.new","expires_in":3599,"refresh_token":"1//newer","scope":"openid email cal"})",
       "1//newer", "openid email cal"},
      {R"({"scope":"","access_token":"ya29.new","expires_in":3599})", "1//refresh", ""},
  };
  for (const auto& c : cases) {
    store_.stored = MemoryTokenStore::valid(0);  // long expired
    reply = json_reply(200, c.reply);
    // The clock before the request: if it read 1000, the saved expiry must be 4604, not 4599.
    const std::uint64_t asked = store_.now;
    auto got = token();
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got.value(), "ya29.new");
    ASSERT_TRUE(store_.stored.has_value());
    const StoredTokens& saved = *store_.stored;
    EXPECT_EQ(saved.access_token, "ya29.new");
    EXPECT_EQ(saved.refresh_token, c.refresh_token) << c.reply;
    EXPECT_EQ(saved.scope, c.scope) << c.reply;
    EXPECT_EQ(saved.email, "dr@example.com");
    // Counted from the time after the reply, not from the start of the call.
    EXPECT_EQ(saved.expires_at, asked + 5 + 3599);
  }

  const HttpRequest sent = google_.requests().front();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, "/token");
  EXPECT_EQ(sent.headers.at("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(sent.body,
            "client_id=123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com"
            "&client_secret=GOCSPX-TestSecretForLoopbackOnly000&refresh_token=1%2F%2Frefresh"
            "&grant_type=refresh_token");
  EXPECT_EQ(sent.headers.count("authorization"), 0u);
}

TEST_F(AccessToken, FailuresLeaveTheStoredRecordAsItWas) {
  struct Case {
    HttpResponse reply;
    std::string save_error;
    std::string error;  // exact, or a prefix when it ends in "…"
  };
  // The cases move from refused replies through undecodable ones to a failing save. An
  // `expires_in` of 1.0 is rejected although its value is whole. The last reply is good, so its
  // error can come only from the store.
  const Case cases[] = {
      {json_reply(400, ""), "", "token refresh failed: "},
      {json_reply(400, "{\n  \"error\": \"invalid_grant\"\n}"), "",
       "token refresh failed: {\n  \"error\": \"invalid_grant\"\n}"},
      {broken_reply(401), "", "token refresh failed: "},
      {json_reply(200, R"({"access_token":"ya29.new"})"), "", std::string(online::reply_decode_failure) + "…"},
      {json_reply(200, R"({"access_token":"ya29.new","expires_in":1.0})"), "",
       std::string(online::reply_decode_failure) + "…"},
      {json_reply(200, R"({"access_token":"ya29.new","expires_in":5})"), "the store is locked", "the store is locked"},
  };
  for (const auto& c : cases) {
    const StoredTokens before = MemoryTokenStore::valid(0);
    store_.stored = before;
    store_.save_error = c.save_error;
    reply = c.reply;
    auto got = token();
    ASSERT_FALSE(got.ok()) << c.reply.body;
    if (c.error.ends_with("…")) {
      // The ellipsis takes several bytes in UTF-8, so its size is measured, not assumed to be one,
      // before it is cut off for the prefix match.
      EXPECT_EQ(got.error().rfind(c.error.substr(0, c.error.size() - std::string("…").size()), 0), 0u) << got.error();
    } else {
      EXPECT_EQ(got.error(), c.error);
    }
    EXPECT_EQ(write_stored_tokens(*store_.stored), write_stored_tokens(before));
  }
  // Zero even though the last case reaches the save: a save that returns an error must not be
  // counted.
  EXPECT_EQ(store_.saves, 0);
}

TEST_F(AccessToken, WithoutARecordNothingIsSent) {
  auto none = token();
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "not_connected");

  store_.load_error = "missing field `scope`";
  auto unreadable = token();
  ASSERT_FALSE(unreadable.ok());
  EXPECT_EQ(unreadable.error(), "missing field `scope`");
  EXPECT_TRUE(google_.requests().empty());
}

TEST(AccessTokenTransport, AnUnreachableEndpointGivesTheClientsOwnText) {
  MemoryTokenStore store;
  store.stored = MemoryTokenStore::valid(0);
  // The temporary server is gone after this statement; it only helps to fill the ports, and its
  // endpoint is replaced right below.
  TokenPorts ports = store.ports(LoopbackHttpServer([](const HttpRequest&) { return HttpResponse{}; }));
  ports.settings.google_token_endpoint =
      "http://127.0.0.1:" + std::to_string(http::testing::unused_loopback_port()) + "/token";
  auto got = get_valid_access_token(ports);
  ASSERT_FALSE(got.ok());
  EXPECT_FALSE(got.error().empty());
  EXPECT_EQ(got.error().find("token refresh failed"), std::string::npos);
  // The request body held the client secret, which must not turn up in the error text.
  EXPECT_EQ(got.error().find("GOCSPX"), std::string::npos);
}

}  // namespace
}  // namespace sanvelora::google
