#pragma once
// One Google sign-in: the loopback listener, PKCE and state, the consent page in the browser, the
// wait for the redirect on a thread of its own (so that no thread of the command pool waits with
// it), the code exchange, the userinfo call, and the saved record. Every failure ends the attempt
// with its one-line text and leaves the stored connection as it was; the listener is closed on
// every path, always before the code exchange.
#include <cstdint>
#include <functional>
#include <string>

#include "base/result.hh"
#include "google/account_status.hh"
#include "google/stored_tokens.hh"
#include "online/online_settings.hh"

namespace sanvelora::google {

struct SignInPorts {
  online::OnlineSettings settings;
  // Opens the consent page with the default program; its error passes unchanged.
  std::function<Result<void>(const std::string& url)> open_browser;
  std::function<Result<void>(const StoredTokens&)> save;
  // Whole seconds since 1970-01-01 00:00 UTC.
  std::function<std::uint64_t()> now_seconds;
};

using SignInDone = std::function<void(Result<GoogleAccountStatus>)>;

// Runs the steps up to the browser in the calling thread, then the wait and the rest on a thread
// of its own; `done` is called exactly once, from either.
void start_sign_in(SignInPorts ports, SignInDone done);

// The system clock in whole seconds, 0 before 1970.
std::uint64_t system_now_seconds();

// a + b, or the largest value when the sum does not fit.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b);

// The text of a token reply without a refresh token.
std::string missing_refresh_token_text(const std::string& permissions_page);

}  // namespace sanvelora::google
