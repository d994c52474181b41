/*
 * Runs a sign-in in two stages. The calling thread binds the listener, makes the PKCE values and
 * opens the browser; a detached thread then waits for the redirect, exchanges the code, asks for
 * the account and saves the record. The listener has to come first, because its port is part of
 * the redirect URI that the browser is sent with. Both stages share one heap-allocated attempt, so
 * the caller may return while the second is still running.
 */
#include "google/sign_in.hh"

#include <chrono>
#include <exception>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#include "google/authorization_url.hh"
#include "google/pkce.hh"
#include "google/redirect_listener.hh"
#include "google/token_replies.hh"
#include "online/online_http.hh"

namespace sanvelora::google {

namespace {

// Fixed before the browser opens: the code exchange must repeat the same redirect URI and send the
// verifier behind the challenge in the authorization address.
struct Attempt {
  SignInPorts ports;
  std::string redirect;
  PkceValues pkce;
};

// Steps after the redirect: the code exchange, the userinfo call, the expiry and the save.
Result<GoogleAccountStatus> finish(const Attempt& attempt, const std::string& code) {
  const online::OnlineSettings& settings = attempt.ports.settings;
  auto exchange = online::online_request("POST", settings.google_token_endpoint, settings.request_deadline);
  exchange.headers = {"Content-Type: application/x-www-form-urlencoded", "Accept: application/json"};
  exchange.body = code_exchange_body(settings, code, attempt.redirect, attempt.pkce.verifier);
  auto answer = online::send(exchange);
  if (!answer) return Error{answer.error()};
  if (!online::is_success(answer.value().status)) return fail("token exchange failed: " + answer.value().text);
  auto token = parse_token_response(answer.value().bytes());
  if (!token) return Error{token.error()};
  // Checked before the userinfo call, so an attempt that cannot be saved makes no further request.
  if (!token.value().refresh_token) return fail(missing_refresh_token_text(settings.google_permissions_page));

  auto userinfo = online::online_request("GET", settings.google_userinfo_endpoint, settings.request_deadline);
  userinfo.headers = {"Authorization: Bearer " + token.value().access_token, "Accept: application/json"};
  auto info_answer = online::send(userinfo);
  if (!info_answer) return Error{info_answer.error()};
  // Whatever the status, the body must name the account.
  auto info = parse_user_info_response(info_answer.value().bytes());
  if (!info) return Error{info.error()};

  StoredTokens record;
  record.access_token = token.value().access_token;
  record.refresh_token = *token.value().refresh_token;
  // With the clock at 1'700'000'000 and a lifetime of 3599 the record expires at 1'700'003'599.
  record.expires_at = saturating_add(attempt.ports.now_seconds(), token.value().expires_in);
  record.email = info.value().email;
  record.scope = token.value().scope.value_or("");
  auto saved = attempt.ports.save(record);
  if (!saved) return Error{saved.error()};
  return status_of(record);
}

Result<GoogleAccountStatus> wait_and_finish(const Attempt& attempt, RedirectListener listener) {
  auto code = wait_for_oauth_redirect(std::move(listener), attempt.pkce.state, attempt.ports.settings.redirect_wait);
  if (!code) return Error{code.error()};
  return finish(attempt, code.value());
}

}  // namespace

std::uint64_t system_now_seconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // A negative count would become a huge number in the unsigned type.
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  // Compares against the room left above `a`, since a + b itself could wrap. With a = 10 and b the
  // largest value, b exceeds the room and the largest value is returned.
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::string missing_refresh_token_text(const std::string& permissions_page) {
  return "Google didn't return a refresh token — try disconnecting any prior Sanvelora access at " + permissions_page +
         " and reconnecting.";
}

void start_sign_in(SignInPorts ports, SignInDone done) {
  auto listener = bind_redirect_listener();
  if (!listener) return done(Error{listener.error()});
  auto attempt = std::make_shared<Attempt>();
  attempt->ports = std::move(ports);
  attempt->redirect = redirect_uri(listener.value().port());
  try {
    attempt->pkce = make_pkce_values();
  } catch (const std::exception& e) {
    return done(fail(e.what()));
  }
  auto opened =
      attempt->ports.open_browser(authorization_url(attempt->ports.settings, attempt->redirect, attempt->pkce));
  // The listener is still a local here, so returning closes it.
  if (!opened) return done(Error{opened.error()});

  // The wait holds its thread for up to the whole redirect wait.
  auto owned_listener = std::make_shared<RedirectListener>(std::move(listener).value());
  // A redirect that arrives before the new thread runs is held in the listen queue.
  try {
    std::thread([attempt, owned_listener, done]() mutable {
      Result<GoogleAccountStatus> result = fail("the sign-in ended abnormally");
      try {
        RedirectListener taken = std::move(*owned_listener);
        owned_listener.reset();
        result = wait_and_finish(*attempt, std::move(taken));
      } catch (const std::exception& e) {
        result = fail(e.what());
      }
      // Stands outside the try block, so an exception thrown by `done` cannot lead to a second
      // call.
      done(std::move(result));
    }).detach();
  } catch (const std::system_error& e) {
    done(fail(e.what()));
  }
}

}  // namespace sanvelora::google
