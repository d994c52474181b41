#pragma once
// The short-lived loopback listener of one sign-in attempt and the wait for the browser's
// redirect. The listener serves the connections that reach it as they come, several at once: a
// browser may open a connection it never uses, or send an icon request, before the redirect. Each
// connection has its own short time and size limit for its request head; a request for any path
// but the callback gets a small error page and the wait goes on. The first callback request ends
// the wait: it gets the closing page before its state is checked, and a wrong or missing state
// ends the attempt. Only connections from the account that runs the program are served: another
// account of the computer can read the authorization address, state and port included, from the
// command line of the user's browser, and its own browser's redirect must not take the user's
// place; it gets a refusal page and the wait goes on. The listener and every connection still
// open are closed when the wait returns, whatever the outcome.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hh"
#include "base/unique_fd.hh"

namespace sanvelora::google {

// The path of the redirect URI, the only path the listener takes as the redirect.
inline constexpr std::string_view redirect_path = "/callback";
inline constexpr std::string_view redirect_page =
    "<html><body><p>You can close this tab and return to Sanvelora.</p></body></html>";
// What a request for any other path (404), a request that cannot be read (400) and one whose head
// is too large (431) get.
inline constexpr std::string_view error_page = "<html><body><p>This is not the sign-in's address.</p></body></html>";
// What a connection from another account of the computer gets (403), before anything it sent is read.
inline constexpr std::string_view refusal_page =
    "<html><body><p>This sign-in belongs to another account of this computer.</p></body></html>";
// The most a request's head may hold.
inline constexpr std::size_t max_redirect_head_bytes = 16 * 1024;
// How long one connection may take from its acceptance to the end of its request head.
inline constexpr std::chrono::milliseconds connection_head_wait{10'000};
// The most connections served at once; further ones wait in the listen queue meanwhile.
inline constexpr std::size_t max_open_connections = 16;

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

// Whether a request target's path (what comes before "?" or "#") is the redirect path exactly.
bool is_callback_target(std::string_view target);

// The authorization code, or "missing state in redirect", "state mismatch — login aborted"
// (states compared byte for byte) or "missing authorization code in redirect", in this order. An
// empty code is a code.
Result<std::string> redirect_code(const RedirectPairs& pairs, std::string_view expected_state);

// Serves connections of this account for at most `wait` until a callback request arrives, and answers that one
// with the closing page. A connection whose head is not complete within `head_wait` is closed
// without an answer. Blocking; the listener is closed before it returns.
Result<std::string> wait_for_oauth_redirect(RedirectListener listener, std::string expected_state,
                                            std::chrono::seconds wait,
                                            std::chrono::milliseconds head_wait = connection_head_wait);

}  // namespace sanvelora::google
