#pragma once
// The address of Google's consent page for one sign-in attempt, and the form of the code exchange.
#include <string>

#include "google/pkce.hh"
#include "online/online_settings.hh"

namespace sanvelora::google {

// "http://127.0.0.1:<port>/callback".
std::string redirect_uri(std::uint16_t port);

// The authorisation endpoint with the query client_id, redirect_uri, response_type=code, scope,
// access_type=offline, prompt=consent, state, code_challenge, code_challenge_method=S256, in this
// order, form-encoded.
std::string authorization_url(const online::OnlineSettings& settings, const std::string& redirect,
                              const PkceValues& pkce);

// The form body of the authorization-code request (the client secret is in it).
std::string code_exchange_body(const online::OnlineSettings& settings, const std::string& code,
                               const std::string& redirect, const std::string& verifier);

}  // namespace sanvelora::google
