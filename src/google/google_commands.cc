/*
 * Answers the account commands from the token store and hands the browser sign-in to
 * start_sign_in. Status and logout return their reply directly, while login returns nothing and
 * replies through the invocation's respond callback.
 */
#include "google/google_commands.hh"

#include "google/account_status.hh"
#include "google/browser.hh"
#include "google/sign_in.hh"
#include "google/token_store.hh"

namespace sanvelora::google {

shell::Reply google_account_status(const shell::Invocation&) {
  auto tokens = load_tokens();
  if (!tokens) return shell::Reply::fail(tokens.error());
  // A successful load can still be empty, which means no account and is not an error.
  if (!tokens.value()) return shell::Reply::ok(nullptr);
  return shell::Reply::encoded(write_account_status(status_of(*tokens.value())));
}

shell::Reply google_logout(const shell::Invocation&) {
  auto deleted = delete_tokens();
  return deleted ? shell::Reply::ok(nullptr) : shell::Reply::fail(deleted.error());
}

void google_start_login(const shell::Invocation& inv) {
  SignInPorts ports{online::online_settings(), open_in_browser, save_tokens, system_now_seconds};
  // The callback is copied into the lambda, so it does not depend on inv still existing when the
  // sign-in ends.
  start_sign_in(std::move(ports), [respond = inv.respond](Result<GoogleAccountStatus> status) {
    if (status) {
      respond(shell::Reply::encoded(write_account_status(status.value())));
    } else {
      respond(shell::Reply::fail(status.error()));
    }
  });
}

}  // namespace sanvelora::google
