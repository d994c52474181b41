/*
 * Runs whole sign-ins against a local HTTP server that plays the token and userinfo endpoints. The
 * fixture's browser opener reads the redirect URI and state out of the consent address and
 * requests the redirect from a thread of its own, as a real browser would after consent. A test
 * sets the replies, the query, the clock or the store's error first, then runs the sign-in and
 * looks at its result, the requests the server received and the saved record. The fixture's
 * callbacks all work on its members, so it has to outlive each attempt.
 */
#include "google/sign_in.hh"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "base/http/http_client.hh"
#include "base/http/testing/loopback_http_server.hh"
#include "google/pkce.hh"
#include "online/form_encoding.hh"

namespace sanvelora::google {
namespace {

using http::testing::HttpRequest;
using http::testing::HttpResponse;
using http::testing::LoopbackHttpServer;

HttpResponse json(int status, std::string body) {
  HttpResponse r;
  r.status = status;
  r.content_type = "application/json; charset=utf-8";
  r.body = std::move(body);
  return r;
}

// The first pair with the key counts. "<absent>" keeps a missing key apart from one with an empty
// value.
std::string pair_value(const online::FormPairs& pairs, const std::string& key) {
  for (const auto& [k, v] : pairs) {
    if (k == key) return v;
  }
  return "<absent>";
}

// Google's token and userinfo endpoints, a browser that follows the consent page to the redirect
// with a query made from the attempt's state, and a store that records what is saved.
class SignIn : public ::testing::Test {
 protected:
  // The handler reads the reply members when a request arrives, so a test can change them between
  // two sign-ins. Any target but "/token" gets the userinfo reply.
  SignIn()
      : google_([this](const HttpRequest& request) {
          if (request.target == "/token") return token_reply;
          return userinfo_reply;
        }) {}

  // The browser threads use `page` and `mutex_`, so they must end before the members go, and
  // destroying a thread that is still joinable would end the program. Those already joined by
  // browser_page() are skipped.
  ~SignIn() override {
    for (auto& t : browsers_) {
      if (t.joinable()) t.join();
    }
  }

  SignInPorts ports() {
    SignInPorts p;
    p.settings.google_client_id = "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com";
    p.settings.google_client_secret = "GOCSPX-TestSecretForLoopbackOnly000";
    p.settings.google_authorization_endpoint = google_.url("/o/oauth2/v2/auth");
    p.settings.google_token_endpoint = google_.url("/token");
    p.settings.google_userinfo_endpoint = google_.url("/oauth2/v3/userinfo");
    p.settings.google_permissions_page = "https://myaccount.example/permissions";
    p.settings.redirect_wait = std::chrono::seconds(10);
    p.open_browser = [this](const std::string& url) -> Result<void> {
      opened_url = url;
      if (!browser_query) return {};
      // Cuts off everything up to the "?" and decodes the rest, which yields the redirect URI and
      // state the attempt itself chose.
      const auto pairs = online::parse_form_pairs(url.substr(url.find('?') + 1));
      const std::string target = pair_value(pairs, "redirect_uri") + "?" + browser_query(pair_value(pairs, "state"));
      // The request needs a thread of its own: its answer comes from the wait, which starts after
      // this function has returned. `target` is copied because the thread outlives this call.
      browsers_.emplace_back([this, target] {
        auto answer = http::perform(http::Request{.url = target});
        // A test with several sign-ins can have several browser threads, each writing `page`. The
        // lock keeps their writes apart; browser_page() reads without it, after joining them.
        std::lock_guard lock(mutex_);
        page = answer ? std::string(answer.value().text()) : answer.error();
      });
      return {};
    };
    p.save = [this](const StoredTokens& tokens) -> Result<void> {
      // With an error set, the store refuses and `saved` keeps its earlier value.
      if (!save_error.empty()) return fail(save_error);
      saved = tokens;
      return {};
    };
    p.now_seconds = [this] { return now; };
    return p;
  }

  // Turns the callback into a blocking call. `done` may come from this thread, before
  // start_sign_in() returns, or later from the sign-in's own; the future serves both. `outcome` is
  // captured by reference and stays alive while get() waits.
  Result<GoogleAccountStatus> sign_in() {
    std::promise<Result<GoogleAccountStatus>> outcome;
    auto future = outcome.get_future();
    start_sign_in(ports(), [&outcome](Result<GoogleAccountStatus> r) { outcome.set_value(std::move(r)); });
    return future.get();
  }

  std::vector<HttpRequest> requests_to(const std::string& path) {
    std::vector<HttpRequest> found;
    for (const auto& r : google_.requests()) {
      // Compares the target as received, so a request with a query would not match its bare path.
      if (r.target == path) found.push_back(r);
    }
    return found;
  }

  // The defaults describe a sign-in that succeeds, so a test changes just the part it is about.
  HttpResponse token_reply =
      json(200, R"({"access_token":"ya29.A","expires_in":3599,"refresh_token":"1//R","scope":"openid email x"})");
  HttpResponse userinfo_reply = json(200, R"({"sub":"1","email":"dr@example.com"})");
  std::function<std::string(const std::string& state)> browser_query = [](const std::string& state) {
    return "state=" + state + "&code=4%2F0Ab";
  };
  std::string opened_url;
  std::string page;
  std::optional<StoredTokens> saved;
  std::string save_error;
  std::uint64_t now = 1'700'000'000;

  // The page the browser was shown, once its request has ended: the sign-in may finish before the
  // browser has read the answer it was sent.
  std::string browser_page() {
    for (auto& t : browsers_) {
      if (t.joinable()) t.join();
    }
    return page;
  }

 private:
  // Declared after the replies its handler reads, so it is built after them and destroyed before
  // them.
  LoopbackHttpServer google_;
  std::mutex mutex_;
  std::vector<std::thread> browsers_;
};

TEST_F(SignIn, ExchangesTheCodeAsksForTheEmailAndSavesTheRecord) {
  auto status = sign_in();
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(status.value().email, "dr@example.com");
  EXPECT_EQ(status.value().scopes, (std::vector<std::string>{"openid", "email", "x"}));

  const auto url_pairs = online::parse_form_pairs(opened_url.substr(opened_url.find('?') + 1));
  const auto token_requests = requests_to("/token");
  ASSERT_EQ(token_requests.size(), 1u);
  EXPECT_EQ(token_requests[0].method, "POST");
  EXPECT_EQ(token_requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
  const auto form = online::parse_form_pairs(token_requests[0].body);
  // The comparison of the whole body below also pins the order and the encoding of these six
  // pairs.
  ASSERT_EQ(form.size(), 6u);
  // The verifier differs from run to run, so it is taken from the request itself and then checked
  // against the challenge the browser was sent with.
  const std::string verifier = pair_value(form, "code_verifier");
  EXPECT_EQ(token_requests[0].body, online::form_pairs({{"client_id", ports().settings.google_client_id},
                                                        {"client_secret", "GOCSPX-TestSecretForLoopbackOnly000"},
                                                        {"code", "4/0Ab"},
                                                        {"redirect_uri", pair_value(url_pairs, "redirect_uri")},
                                                        {"grant_type", "authorization_code"},
                                                        {"code_verifier", verifier}}));
  EXPECT_EQ(code_challenge(verifier), pair_value(url_pairs, "code_challenge"));
  // The system picks the port, so the comparison stops at the colon before it.
  EXPECT_EQ(pair_value(url_pairs, "redirect_uri").rfind("http://127.0.0.1:", 0), 0u);

  const auto userinfo = requests_to("/oauth2/v3/userinfo");
  ASSERT_EQ(userinfo.size(), 1u);
  EXPECT_EQ(userinfo[0].headers.at("authorization"), "Bearer ya29.A");

  ASSERT_TRUE(saved.has_value());
  // The expiry is the fixture's clock plus the reply's lifetime: 1'700'000'000 + 3599 =
  // 1'700'003'599.
  EXPECT_EQ(write_stored_tokens(*saved),
            R"({"access_token":"ya29.A","refresh_token":"1//R","expires_at":1700003599,"email":"dr@example.com",)"
            R"("scope":"openid email x"})");
  EXPECT_EQ(browser_page(), "<html><body><p>You can close this tab and return to Sanvelora.</p></body></html>");
}

TEST_F(SignIn, TokenAndUserinfoRepliesThatEndTheAttempt) {
  struct Case {
    const char* what;
    HttpResponse token;
    HttpResponse userinfo;
    std::string error;
    // How many userinfo requests the case adds: 0 shows that the attempt ended at the token reply.
    std::size_t userinfo_calls;
  };
  // The first error repeats the reply body with its line breaks. In the last case the 401 itself
  // is not what ends the attempt; the missing email in its body is.
  const Case cases[] = {
      {"token 400", json(400, "{\"error\": \"invalid_grant\",\n \"error_description\": \"Bad Request\"}\n"),
       json(200, R"({"email":"e"})"),
       "token exchange failed: {\"error\": \"invalid_grant\",\n \"error_description\": \"Bad Request\"}\n", 0},
      {"no refresh token", json(200, R"({"access_token":"a","expires_in":1,"refresh_token":null})"),
       json(200, R"({"email":"e"})"),
       "Google didn't return a refresh token — try disconnecting any prior Sanvelora access at "
       "https://myaccount.example/permissions and reconnecting.",
       0},
      {"token body not a reply", json(200, R"({"access_token":"a"})"), json(200, R"({"email":"e"})"),
       "could not decode the reply body: missing field `expires_in`", 0},
      {"userinfo 401", token_reply, json(401, R"({"error":"invalid_token"})"),
       "could not decode the reply body: missing field `email`", 1},
  };
  for (const auto& c : cases) {
    token_reply = c.token;
    userinfo_reply = c.userinfo;
    // The server keeps its requests across the cases, so each one counts from where the previous
    // ended.
    const std::size_t before = requests_to("/oauth2/v3/userinfo").size();
    auto status = sign_in();
    ASSERT_FALSE(status.ok()) << c.what;
    EXPECT_EQ(status.error(), c.error) << c.what;
    EXPECT_EQ(requests_to("/oauth2/v3/userinfo").size() - before, c.userinfo_calls) << c.what;
    EXPECT_FALSE(saved.has_value()) << c.what;
  }
}

TEST_F(SignIn, AWrongStateSendsNoTokenRequest) {
  // Appends one character to the true state, so the values share their whole beginning and still
  // must not match.
  browser_query = [](const std::string& state) { return "state=" + state + "x&code=c"; };
  auto status = sign_in();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "state mismatch — login aborted");
  EXPECT_TRUE(requests_to("/token").empty());
  EXPECT_FALSE(saved.has_value());
}

TEST_F(SignIn, TheOpenersAndTheStoresErrorsPassUnchanged) {
  auto p = ports();
  std::string redirect;
  p.open_browser = [&](const std::string& url) -> Result<void> {
    redirect = pair_value(online::parse_form_pairs(url.substr(url.find('?') + 1)), "redirect_uri");
    return fail("Failed to find default application");
  };
  std::promise<Result<GoogleAccountStatus>> outcome;
  // The opener fails, so `done` runs in this thread before the call returns, and the future taken
  // afterwards is ready at once.
  start_sign_in(p, [&](Result<GoogleAccountStatus> r) { outcome.set_value(std::move(r)); });
  auto opened = outcome.get_future().get();
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "Failed to find default application");
  // The redirect address was valid while the opener ran; a refused request now shows that the
  // failure gave up the port.
  EXPECT_FALSE(http::perform(http::Request{.url = redirect}).ok()) << "the listener is closed";

  // The second half uses the fixture's own opener again, so the attempt goes through to the save
  // and fails there.
  save_error = "Cannot create an item in a locked collection";
  auto status = sign_in();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), save_error);
}

TEST_F(SignIn, TheExpiryIsNowPlusTheLifetimeWithoutOverflow) {
  struct Case {
    std::uint64_t now;
    // Kept as text because it is pasted into the JSON reply.
    std::string expires_in;
    std::uint64_t expires_at;
  };
  // In the second case 10 plus the largest 64-bit value would wrap to 9; the expiry stays at the
  // largest value instead.
  const Case cases[] = {
      {0, "3599", 3599},  // a clock before 1970 counts as 0
      {10, "18446744073709551615", 18446744073709551615u},
      {1'700'000'000, "0", 1'700'000'000},
  };
  for (const auto& c : cases) {
    now = c.now;
    token_reply = json(200, R"({"access_token":"a","refresh_token":"r","expires_in":)" + c.expires_in + "}");
    auto status = sign_in();
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_TRUE(status.value().scopes.empty());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->expires_at, c.expires_at);
    // The replies here name no scope, which is saved as an empty text and reported as an empty
    // list.
    EXPECT_EQ(saved->scope, "");
  }
  EXPECT_EQ(saturating_add(5, 7), 12u);
}

}  // namespace
}  // namespace sanvelora::google
