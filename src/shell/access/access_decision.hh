#pragma once
// The access decision the shell makes before a host-service operation runs: which access entries of
// the table admit this caller, and which command-scope values travel with the invocation.
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hh"
#include "shell/access/access_table.hh"
#include "shell/invocation.hh"

namespace sanvelora::access {

struct Grant {
  std::vector<const AccessEntry*> entries;  // the kept entries, in table order
  Scope command_scope;                      // values of every command scope they refer to, once each
};

// "Command <key> not allowed by ACL".
std::string refusal_text(std::string_view key);

// Whether one entry admits the caller: its origin matches the page (local entries only the
// application's own pages, remote entries pages whose address matches) and a webview pattern
// matches the webview's label or a window pattern the window's label.
bool entry_admits(const AccessEntry& entry, const shell::Caller& caller);

// Refuses (with refusal_text) when a denied entry admits the caller, when the key is not in the
// allowed table, or when no allowed entry admits the caller; otherwise answers the kept entries.
Result<Grant> decide(const AccessTable& table, std::string_view key, const shell::Caller& caller);

// decide() for `invocation`, filling its scope_allowed / scope_denied from the grant.
Result<void> authorize(const AccessTable& table, shell::Invocation& invocation);

}  // namespace sanvelora::access
