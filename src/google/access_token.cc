/*
 * Hands out a usable access token, taking the stored one while it is fresh and otherwise trading
 * the refresh token for a new one. Control runs from load through the expiry check, the POST, the
 * status check and decoding to the merged record, which is saved before its token is returned.
 * Each failing step returns at once, so the store is written only after a decoded reply.
 */
#include "google/access_token.hh"

#include "google/sign_in.hh"
#include "online/form_encoding.hh"
#include "online/online_http.hh"

namespace sanvelora::google {

std::string refresh_body(const online::OnlineSettings& settings, const std::string& refresh_token) {
  return online::form_pairs({{"client_id", settings.google_client_id},
                             {"client_secret", settings.google_client_secret},
                             {"refresh_token", refresh_token},
                             {"grant_type", "refresh_token"}});
}

// Starts from a copy so that whatever the reply omits carries over; a scope that is present but
// empty still replaces the old one.
StoredTokens refreshed_record(const StoredTokens& stored, const TokenResponse& reply, std::uint64_t now) {
  StoredTokens record = stored;
  record.access_token = reply.access_token;
  if (reply.refresh_token) record.refresh_token = *reply.refresh_token;
  record.expires_at = saturating_add(now, reply.expires_in);
  if (reply.scope) record.scope = *reply.scope;
  return record;
}

Result<std::string> get_valid_access_token(const TokenPorts& ports) {
  auto loaded = ports.load();
  if (!loaded) return Error{loaded.error()};
  if (!loaded.value()) return fail(std::string(not_connected));
  const StoredTokens& stored = *loaded.value();
  // The comparison is strict: with the clock at 1000, an expiry of 1061 is reused and 1060 is
  // refreshed.
  if (stored.expires_at > saturating_add(ports.now_seconds(), expiry_margin_seconds)) return stored.access_token;

  auto request = online::online_request("POST", ports.settings.google_token_endpoint, ports.settings.request_deadline);
  request.headers = {"Content-Type: application/x-www-form-urlencoded", "Accept: application/json"};
  request.body = refresh_body(ports.settings, stored.refresh_token);
  auto answer = online::send(request);
  if (!answer) return Error{answer.error()};
  if (!online::is_success(answer.value().status)) return fail(std::string(token_refresh_failed) + answer.value().text);
  auto reply = parse_token_response(answer.value().bytes());
  if (!reply) return Error{reply.error()};

  // The expiry counts from the moment the reply was decoded.
  const StoredTokens record = refreshed_record(stored, reply.value(), ports.now_seconds());
  auto saved = ports.save(record);
  if (!saved) return Error{saved.error()};
  return record.access_token;
}

}  // namespace sanvelora::google
