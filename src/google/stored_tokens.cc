/*
 * Turns the token record into one line of JSON and back again. Writing fills an object member by
 * member and dumps it without white space. Reading parses the text into a tree first, then fills a
 * fresh record from it by a table with one row per member; a failure at either stage returns that
 * stage's message unchanged, and no half-filled record gets out.
 */
#include "google/stored_tokens.hh"

#include <nlohmann/json.hpp>

#include "online/reply_reader.hh"

namespace sanvelora::google {

std::string write_stored_tokens(const StoredTokens& tokens) {
  // The plain json type sorts its keys; the ordered one keeps insertion order, so the assignments
  // below fix the order of the members in the text.
  nlohmann::ordered_json record;
  record["access_token"] = tokens.access_token;
  record["refresh_token"] = tokens.refresh_token;
  record["expires_at"] = tokens.expires_at;
  record["email"] = tokens.email;
  record["scope"] = tokens.scope;
  // Texts come from Google's replies, which were valid JSON; the replacement only guards the form.
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Result<StoredTokens> read_stored_tokens(std::string_view text) {
  namespace reply = online::reply;
  auto tree = reply::read_body(text);
  if (!tree) return Error{tree.error()};
  StoredTokens t;
  auto read = reply::read_record(tree.value(), "StoredTokens",
                                 {
                                     {"access_token", true, reply::into(t.access_token, reply::read_text)},
                                     {"refresh_token", true, reply::into(t.refresh_token, reply::read_text)},
                                     {"expires_at", true, reply::into(t.expires_at, reply::read_u64)},
                                     {"email", true, reply::into(t.email, reply::read_text)},
                                     {"scope", true, reply::into(t.scope, reply::read_text)},
                                 });
  if (!read) return Error{read.error()};
  return t;
}

}  // namespace sanvelora::google
