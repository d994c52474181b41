/*
 * Builds the texts of a browser sign-in: the loopback redirect address, the consent page's address
 * and the form that trades the returned code for tokens. Both builders must be given the same
 * redirect, and the verifier must be the one whose S256 hash went out as the challenge, or the
 * exchange is refused.
 */
#include "google/authorization_url.hh"

#include "google/redirect_listener.hh"
#include "google/scopes.hh"
#include "online/form_encoding.hh"

namespace sanvelora::google {

std::string redirect_uri(std::uint16_t port) {
  return "http://127.0.0.1:" + std::to_string(port) + std::string(redirect_path);
}

std::string authorization_url(const online::OnlineSettings& settings, const std::string& redirect,
                              const PkceValues& pkce) {
  // `offline` together with `prompt=consent` makes Google issue a refresh token even to a user who
  // has agreed before. The client secret stays out, since the browser shows this address.
  return settings.google_authorization_endpoint + "?" +
         online::form_pairs({
             {"client_id", settings.google_client_id},
             {"redirect_uri", redirect},
             {"response_type", "code"},
             {"scope", std::string(requested_scopes)},
             {"access_type", "offline"},
             {"prompt", "consent"},
             {"state", pkce.state},
             {"code_challenge", pkce.challenge},
             {"code_challenge_method", "S256"},
         });
}

std::string code_exchange_body(const online::OnlineSettings& settings, const std::string& code,
                               const std::string& redirect, const std::string& verifier) {
  return online::form_pairs({
      {"client_id", settings.google_client_id},
      {"client_secret", settings.google_client_secret},
      {"code", code},
      {"redirect_uri", redirect},
      {"grant_type", "authorization_code"},
      {"code_verifier", verifier},
  });
}

}  // namespace sanvelora::google
