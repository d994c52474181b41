/*
 * Reduces a stored token record to its e-mail and scope list and writes these as JSON, so the
 * access and refresh tokens don't reach the output. Invalid UTF-8 is replaced instead of making
 * the dump throw.
 */
#include "google/account_status.hh"

#include <nlohmann/json.hpp>

#include "google/scopes.hh"

namespace sanvelora::google {

GoogleAccountStatus status_of(const StoredTokens& tokens) { return {tokens.email, split_scopes(tokens.scope)}; }

std::string write_account_status(const GoogleAccountStatus& status) {
  nlohmann::ordered_json json;
  json["email"] = status.email;
  json["scopes"] = status.scopes;
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace sanvelora::google
