#pragma once
// For the tests of the Google calls: a stored record held in memory, a clock the test sets, and
// the token endpoint and API base pointed at one loopback server.
#include <cstdint>
#include <optional>
#include <string>

#include "base/http/testing/loopback_http_server.hh"
#include "google/access_token.hh"

namespace sanvelora::google {

struct MemoryTokenStore {
  std::optional<StoredTokens> stored;
  std::string load_error;
  std::string save_error;
  int saves = 0;
  std::uint64_t now = 1'700'000'000;

  TokenPorts ports(const http::testing::LoopbackHttpServer& google) {
    TokenPorts p;
    p.settings.google_client_id = "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com";
    p.settings.google_client_secret = "GOCSPX-TestSecretForLoopbackOnly000";
    p.settings.google_token_endpoint = google.url("/token");
    p.settings.google_api_base = google.url("");
    p.load = [this]() -> Result<std::optional<StoredTokens>> {
      if (!load_error.empty()) return fail(load_error);
      return stored;
    };
    p.save = [this](const StoredTokens& tokens) -> Result<void> {
      if (!save_error.empty()) return fail(save_error);
      stored = tokens;
      ++saves;
      return {};
    };
    p.now_seconds = [this] { return now; };
    return p;
  }

  // A record whose token has an hour left.
  static StoredTokens valid(std::uint64_t now) {
    return StoredTokens{"ya29.stored", "1//refresh", now + 3600, "dr@example.com", "openid email"};
  }
};

inline http::testing::HttpResponse json_reply(int status, std::string body) {
  http::testing::HttpResponse r;
  r.status = status;
  r.content_type = "application/json; charset=UTF-8";
  r.body = std::move(body);
  return r;
}

// An answer whose announced length is never reached, so its body cannot be read.
inline http::testing::HttpResponse broken_reply(int status) {
  http::testing::HttpResponse r = json_reply(status, "{\"err");
  r.send_content_length = false;
  r.headers = {"Content-Length: 100"};
  return r;
}

}  // namespace sanvelora::google
