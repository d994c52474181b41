#pragma once
// The one record the host keeps about the Google connection, and its JSON form in the credential
// store: compact, the five members in this order. Read back strictly: every member required (the
// first missing one, in member order, is named), texts must be strings, `expires_at` an unsigned
// integer, a member at most once, other members skipped, nothing after the object but white space.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hh"

namespace sanvelora::google {

struct StoredTokens {
  std::string access_token;
  std::string refresh_token;
  std::uint64_t expires_at = 0;  // seconds since 1970-01-01 00:00 UTC
  std::string email;
  std::string scope;  // as Google's token endpoint returned it
};

std::string write_stored_tokens(const StoredTokens& tokens);

// The record, or the JSON reader's message naming the fault.
Result<StoredTokens> read_stored_tokens(std::string_view text);

}  // namespace sanvelora::google
