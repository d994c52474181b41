#pragma once
// The command access table: the capabilities expanded against the permission catalogue into, for
// every host-service operation a page may invoke, the windows, webviews and origins that may invoke
// it and the command scope that bounds its targets. Built once, read-only afterwards.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hh"
#include "shell/access/capabilities.hh"
#include "shell/access/glob.hh"
#include "shell/access/permission_catalogue.hh"
#include "shell/access/scope.hh"

namespace sanvelora::access {

struct LocalOrigin {};  // a page the application serves itself from its asset table
struct RemoteOrigin {   // a remote page whose address matches the pattern
  Glob url;
};
using Origin = std::variant<LocalOrigin, RemoteOrigin>;

struct AccessEntry {
  std::optional<std::uint64_t> scope;  // command-scope number, if the granting permission had values
  std::vector<Glob> windows;           // compiled window-label patterns
  std::vector<Glob> webviews;          // compiled webview-label patterns
  Origin origin;
};

// Operation key → its access entries (never empty), ordered by key text.
using CommandTable = std::map<std::string, std::vector<AccessEntry>, std::less<>>;

struct AccessTable {
  CommandTable allowed;
  CommandTable denied;
  std::map<std::uint64_t, Scope> command_scopes;            // numbered from 1 in creation order
  std::map<std::string, Scope, std::less<>> global_scopes;  // host service → scope
  bool check_own_commands = false;                          // the application's own commands are not checked
};

// Expands `caps` by the correspondence rules: every operation a named permission (or a member of a
// named set) grants yields one entry under its key, in capability then permission order, unmerged;
// a granting permission with values gets the next command scope; a permission that grants nothing
// but carries values widens its service's global scope. Fails on an unknown permission or operation
// key, or a pattern that does not compile.
Result<AccessTable> build_access_table(const std::vector<Capability>& caps, const PermissionCatalogue& catalogue);

// The application's table, built from capabilities() and permission_catalogue() on first use (call it
// once while building the application context). If it cannot be built the process cannot run safely:
// one line goes to the standard error stream and the process ends with status 101.
const AccessTable& access_table();

// The global scope of a host service ("fs", "opener"), or nullptr when it has none.
const Scope* global_scope(const AccessTable& table, std::string_view service);
const Scope* global_scope(std::string_view service);  // of access_table()

}  // namespace sanvelora::access
