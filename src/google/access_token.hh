#pragma once
// The bearer token of every Drive and Calendar call: the stored access token while it has more
// than 60 seconds to live, otherwise a new one from the token endpoint (refresh-token grant),
// saved before it is handed out. Read from the secret store at every call; nothing is cached and
// no lock is taken (two refreshes at once each save a whole record, the later one wins). Blocking;
// any thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hh"
#include "google/stored_tokens.hh"
#include "google/token_replies.hh"
#include "online/online_settings.hh"

namespace sanvelora::google {

inline constexpr std::string_view not_connected = "not_connected";
inline constexpr std::string_view token_refresh_failed = "token refresh failed: ";
// A stored token is reused only while it expires later than this many seconds from now.
inline constexpr std::uint64_t expiry_margin_seconds = 60;

struct TokenPorts {
  online::OnlineSettings settings;
  std::function<Result<std::optional<StoredTokens>>()> load;
  std::function<Result<void>(const StoredTokens&)> save;
  // Whole seconds since 1970-01-01 00:00 UTC.
  std::function<std::uint64_t()> now_seconds;
};

// The token, or: "not_connected" without an entry (nothing sent), the store's error, the HTTP
// client's error, "token refresh failed: " + the reply text, the reply's decode failure, or the
// save's error. Only a saved refresh changes the stored record.
Result<std::string> get_valid_access_token(const TokenPorts& ports);

// The refresh request's form: client_id, client_secret, refresh_token, grant_type=refresh_token.
std::string refresh_body(const online::OnlineSettings& settings, const std::string& refresh_token);

// The record after a refresh: the new access token, expiry `now` + expires_in, the reply's
// refresh token and scope where it carries them, the stored ones otherwise, the e-mail kept.
StoredTokens refreshed_record(const StoredTokens& stored, const TokenResponse& reply, std::uint64_t now);

}  // namespace sanvelora::google
