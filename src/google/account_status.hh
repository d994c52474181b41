#pragma once
// The Google connection as the interface sees it: the e-mail address and the granted scopes,
// never a token.
#include <string>
#include <vector>

#include "google/stored_tokens.hh"

namespace sanvelora::google {

struct GoogleAccountStatus {
  std::string email;
  std::vector<std::string> scopes;
};

// The e-mail copied, the scope text split (split_scopes).
GoogleAccountStatus status_of(const StoredTokens& tokens);

// {"email":…,"scopes":[…]}, compact, members in this order.
std::string write_account_status(const GoogleAccountStatus& status);

}  // namespace sanvelora::google
