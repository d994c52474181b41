#pragma once
// The short-lived loopback listener of one sign-in attempt and the wait for the browser's
// redirect. The first request to arrive is taken as the redirect, whatever its method and path;
// it gets the closing page before its state is checked, and the listener is closed when the wait
// returns, whatever the outcome.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/base/result.hh"
#include "lib/base/unique_fd.hh"

namespace sanvelora::google {

inline constexpr std::string_view redirect_page =
    "<html><body><p>You can close this tab and return to Sanvelora.</p></body></html>";
// The most a redirect request's head may hold.
inline constexpr std::size_t max_redirect_head_bytes = 16 * 1024;

class RedirectListener {
 public:
  RedirectListener(UniqueFd fd, std::uint16_t port) : fd_(std::move(fd)), port_(port) {}
  std::uint16_t port() const { return port_; }
  int fd() const { return fd_.get(); }

 private:
  UniqueFd fd_;
  std::uint16_t port_;
};

// A listener on 127.0.0.1 at a port the system picks, or the system's description of the failure.
Result<RedirectListener> bind_redirect_listener();

// The last "code" and "state" of a request target's query (form-decoded).
struct RedirectPairs {
  std::optional<std::string> code;
  std::optional<std::string> state;
};

// The pairs of a request target (path and query as received); fails when "http://127.0.0.1"
// followed by the target is no URL.
Result<RedirectPairs> redirect_pairs(std::string_view target);

// The authorization code, or "missing state in redirect", "state mismatch — login aborted"
// (states compared byte for byte) or "missing authorization code in redirect", in this order. An
// empty code is a code.
Result<std::string> redirect_code(const RedirectPairs& pairs, std::string_view expected_state);

// Waits at most `wait` for one request (its head included) and answers it with the closing page.
// Blocking; the listener is closed before it returns.
Result<std::string> wait_for_oauth_redirect(RedirectListener listener, std::string expected_state,
                                            std::chrono::seconds wait);

}  // namespace sanvelora::google
