#pragma once
// The three account commands of the Google connection. The interface sees only the e-mail address
// and the granted scopes, never a token.
#include "shell/invocation.hh"

namespace sanvelora::google {

// null when no account is connected, else {"email", "scopes"}; the store's error passes unchanged.
// At once, on the thread that received the call.
shell::Reply google_account_status(const shell::Invocation& inv);

// Deletes the entry without reading it (so an unreadable entry goes too); null. At once.
shell::Reply google_logout(const shell::Invocation& inv);

// The browser sign-in; answers the invocation itself, {"email", "scopes"} or the attempt's error.
void google_start_login(const shell::Invocation& inv);

}  // namespace sanvelora::google
