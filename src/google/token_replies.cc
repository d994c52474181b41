/*
 * Decodes the two replies in the same two stages: the body is parsed into a tree, then a table of
 * members fills the result. Failures from both stages pass through one helper that puts the shared
 * prefix before the reader's reason, so callers can recognise any undecodable reply by its
 * beginning.
 */
#include "google/token_replies.hh"

#include "online/reply_reader.hh"

namespace sanvelora::google {

namespace {

namespace reply = online::reply;

Error decode_failure(const std::string& reason) { return fail(std::string(online::reply_decode_failure) + reason); }

}  // namespace

Result<TokenResponse> parse_token_response(std::string_view body) {
  auto tree = reply::read_body(body);
  if (!tree) return decode_failure(tree.error());
  TokenResponse r;
  // The flag in each row says whether the member must be present. A missing optional member leaves
  // its field as constructed, which is an empty optional, the same result as an explicit null.
  auto read = reply::read_record(tree.value(), "TokenResponse",
                                 {
                                     {"access_token", true, reply::into(r.access_token, reply::read_text)},
                                     {"refresh_token", false, reply::into(r.refresh_token, reply::read_optional_text)},
                                     {"expires_in", true, reply::into(r.expires_in, reply::read_u64)},
                                     {"scope", false, reply::into(r.scope, reply::read_optional_text)},
                                 });
  if (!read) return decode_failure(read.error());
  return r;
}

Result<UserInfoResponse> parse_user_info_response(std::string_view body) {
  auto tree = reply::read_body(body);
  if (!tree) return decode_failure(tree.error());
  UserInfoResponse r;
  auto read =
      reply::read_record(tree.value(), "UserInfoResponse", {{"email", true, reply::into(r.email, reply::read_text)}});
  if (!read) return decode_failure(read.error());
  return r;
}

}  // namespace sanvelora::google
