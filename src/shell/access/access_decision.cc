/*
 * Decides from an access table whether a caller may run an operation. decide looks at the denied
 * entries first, then keeps the allowed entries that admit the caller and joins their command
 * scopes; entry_admits is the test for both lists. authorize applies this to an invocation and
 * moves the joined values into it. All refusals carry the same text, so the reason does not show
 * in the error.
 */
#include "shell/access/access_decision.hh"

#include <algorithm>

namespace sanvelora::access {

namespace {

// An empty list matches no label, so an entry without webview patterns depends on its window
// patterns alone.
bool any_matches(const std::vector<Glob>& globs, std::string_view label) {
  return std::any_of(globs.begin(), globs.end(), [&](const Glob& g) { return g.matches(label); });
}

}  // namespace

std::string refusal_text(std::string_view key) { return "Command " + std::string(key) + " not allowed by ACL"; }

bool entry_admits(const AccessEntry& entry, const shell::Caller& caller) {
  const bool origin_ok = std::visit(
      [&](const auto& origin) {
        using T = std::decay_t<decltype(origin)>;
        // Must be `if constexpr`: LocalOrigin has no `url`, so the other branch would not compile
        // for it.
        if constexpr (std::is_same_v<T, LocalOrigin>) {
          return caller.local_origin;
        } else {
          return !caller.local_origin && origin.url.matches(caller.page_url);
        }
      },
      entry.origin);
  if (!origin_ok) return false;
  return any_matches(entry.webviews, caller.webview_label) || any_matches(entry.windows, caller.window_label);
}

Result<Grant> decide(const AccessTable& table, std::string_view key, const shell::Caller& caller) {
  if (auto denied = table.denied.find(key); denied != table.denied.end()) {
    for (const AccessEntry& entry : denied->second) {
      if (entry_admits(entry, caller)) return fail(refusal_text(key));
    }
  }
  auto allowed = table.allowed.find(key);
  if (allowed == table.allowed.end()) return fail(refusal_text(key));

  Grant grant;
  // Scope numbers already joined. One permission's local and remote entries share a number, and
  // its values must go in once.
  std::vector<std::uint64_t> seen;
  for (const AccessEntry& entry : allowed->second) {
    if (!entry_admits(entry, caller)) continue;
    // Points into the table, which must outlive the grant and keep this list unchanged.
    grant.entries.push_back(&entry);
    if (!entry.scope || std::find(seen.begin(), seen.end(), *entry.scope) != seen.end()) continue;
    seen.push_back(*entry.scope);
    if (auto scope = table.command_scopes.find(*entry.scope); scope != table.command_scopes.end()) {
      const Scope& s = scope->second;
      grant.command_scope.allowed.insert(grant.command_scope.allowed.end(), s.allowed.begin(), s.allowed.end());
      grant.command_scope.denied.insert(grant.command_scope.denied.end(), s.denied.begin(), s.denied.end());
    }
  }
  if (grant.entries.empty()) return fail(refusal_text(key));
  return grant;
}

Result<void> authorize(const AccessTable& table, shell::Invocation& invocation) {
  auto grant = decide(table, invocation.name, invocation.caller);
  // A refusal returns before the invocation is touched, so its old scope values stay.
  if (!grant) return fail(grant.error());
  invocation.scope_allowed = std::move(grant.value().command_scope.allowed);
  invocation.scope_denied = std::move(grant.value().command_scope.denied);
  return {};
}

}  // namespace sanvelora::access
