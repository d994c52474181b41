/*
 * Turns capabilities into the table that access decisions read. For each capability the patterns
 * are compiled first, then each named permission is followed down to its leaves, and each
 * operation of a leaf gets one entry per origin. Values on a leaf go to a numbered command scope
 * if it grants operations, otherwise to the global scope of its service. The first error ends the
 * build, so no partial table gets out. access_table() does this once for the application's own
 * data, and global_scope reads from the result.
 */
#include "shell/access/access_table.hh"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "shell/access/operation_keys.hh"

namespace sanvelora::access {

namespace {

// Sets nest at most this deep; deeper means a cycle in the catalogue.
constexpr int max_set_depth = 8;

// Appends leaves depth first in member order, which later sets the order of the table's entries. A
// leaf reached by two paths is added twice.
Result<void> collect_leaves(const PermissionCatalogue& catalogue, std::string_view id, int depth,
                            std::vector<const Permission*>& out) {
  // The first call has depth 0, so depths 0 to 8 pass. Two sets that name each other are stopped
  // at depth 9 instead of recursing without end.
  if (depth > max_set_depth) return fail("permission sets nest too deep at " + std::string(id));
  const Permission* p = catalogue.find(id);
  if (p == nullptr) return fail("unknown permission " + std::string(id));
  // A permission with members counts purely as a set: operations or values of its own would not be
  // read.
  if (p->members.empty()) {
    out.push_back(p);
    return {};
  }
  for (const std::string& member : p->members) {
    if (auto r = collect_leaves(catalogue, member, depth + 1, out); !r) return r;
  }
  return {};
}

// Stops at the first pattern that does not compile; `what` serves just to place it in the error.
Result<std::vector<Glob>> compile_all(const std::vector<std::string>& patterns, const std::string& what) {
  std::vector<Glob> globs;
  for (const std::string& pattern : patterns) {
    auto glob = Glob::compile(pattern);
    if (!glob) return fail(what + " pattern \"" + pattern + "\": " + glob.error());
    globs.push_back(std::move(glob).value());
  }
  return globs;
}

void append_values(Scope& to, const Scope& from) {
  to.allowed.insert(to.allowed.end(), from.allowed.begin(), from.allowed.end());
  to.denied.insert(to.denied.end(), from.denied.begin(), from.denied.end());
}

}  // namespace

Result<AccessTable> build_access_table(const std::vector<Capability>& caps, const PermissionCatalogue& catalogue) {
  const std::vector<std::string>& known = operation_keys();
  AccessTable table;
  std::uint64_t next_scope = 1;

  for (const Capability& cap : caps) {
    auto windows = compile_all(cap.windows, cap.identifier + ": window");
    if (!windows) return fail(windows.error());
    auto webviews = compile_all(cap.webviews, cap.identifier + ": webview");
    if (!webviews) return fail(webviews.error());
    auto remotes = compile_all(cap.remote, cap.identifier + ": remote");
    if (!remotes) return fail(remotes.error());

    std::vector<Origin> origins;
    // Local comes before remote here, and entries follow this order. With neither, the list stays
    // empty and the capability grants nothing.
    if (cap.local) origins.emplace_back(LocalOrigin{});
    for (Glob& url : remotes.value()) origins.emplace_back(RemoteOrigin{std::move(url)});

    for (const PermissionEntry& entry : cap.permissions) {
      std::vector<const Permission*> leaves;
      if (auto r = collect_leaves(catalogue, entry.permission, 0, leaves); !r) {
        return fail(cap.identifier + ": " + r.error());
      }
      for (const Permission* leaf : leaves) {
        // A copy, because the values of the capability are added to it and the catalogue must stay
        // as it is. If the entry names a set, each leaf of the set receives them.
        Scope values = leaf->values;
        if (entry.scope) append_values(values, *entry.scope);
        const bool has_values = !values.allowed.empty() || !values.denied.empty();

        if (leaf->operations.empty()) {
          if (has_values) append_values(table.global_scopes[owning_service(leaf->id)], values);
          continue;
        }
        std::optional<std::uint64_t> scope_ref;
        if (has_values) {
          // One number per leaf, shared by all its operations and origins. Numbers are not reused,
          // so naming a permission twice with values makes two scopes.
          scope_ref = next_scope++;
          table.command_scopes.emplace(*scope_ref, std::move(values));
        }
        for (const std::string& key : leaf->operations) {
          // Needs operation_keys() to be sorted by key text. The check comes before the one for
          // origins, so a wrong key fails the build even in a capability that applies to no page.
          if (!std::binary_search(known.begin(), known.end(), key)) {
            return fail(leaf->id + " grants unknown operation " + key);
          }
          if (origins.empty()) continue;  // applies to no page: grants nothing
          // Creates the list on first use. As `origins` is not empty at this point, no key is left
          // with an empty list.
          auto& list = table.allowed[key];
          for (const Origin& origin : origins) {
            list.push_back(AccessEntry{scope_ref, windows.value(), webviews.value(), origin});
          }
        }
      }
    }
  }
  return table;
}

const AccessTable& access_table() {
  // A function-local static: the first call builds the table, and calls from other threads wait
  // until it is done.
  static const AccessTable table = [] {
    auto built = build_access_table(capabilities(), permission_catalogue());
    if (!built) {
      std::fprintf(stderr, "the command access table could not be built: %s\n", built.error().c_str());
      std::fflush(stderr);
      // _Exit runs no destructors or exit handlers and need not flush streams, hence the flush
      // before it.
      std::_Exit(101);
    }
    return std::move(built).value();
  }();
  return table;
}

const Scope* global_scope(const AccessTable& table, std::string_view service) {
  auto it = table.global_scopes.find(service);
  return it == table.global_scopes.end() ? nullptr : &it->second;
}

const Scope* global_scope(std::string_view service) { return global_scope(access_table(), service); }

}  // namespace sanvelora::access
