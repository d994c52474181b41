#pragma once
// The two reply records of Google's OAuth endpoints, decoded strictly: one JSON object and nothing
// after it but white space, members by exact name in any order, unknown members skipped, a listed
// member at most once, `expires_in` an unsigned integer without a fraction or an exponent, and null
// only for the optional members (where it means absent). A body that does not decode fails with
// online::reply_decode_failure followed by the reason.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hh"

namespace sanvelora::google {

struct TokenResponse {
  std::string access_token;
  std::optional<std::string> refresh_token;
  std::uint64_t expires_in = 0;
  std::optional<std::string> scope;
};

struct UserInfoResponse {
  std::string email;
};

Result<TokenResponse> parse_token_response(std::string_view body);
Result<UserInfoResponse> parse_user_info_response(std::string_view body);

}  // namespace sanvelora::google
