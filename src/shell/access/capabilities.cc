/*
 * Builds the fixed list that ties window label patterns to permission ids of the catalogue, some
 * with scope values added. build() runs once, on the first call of capabilities(), and later calls
 * return the same vector. The grant() overloads make single entries, and add_database() appends
 * the same six sql entries to whichever list it is given. Ids are plain strings that nothing here
 * looks up, so a misspelt one still compiles.
 */
#include "shell/access/capabilities.hh"

namespace sanvelora::access {

namespace {

// Leaves the scope unset, so the entry adds no values beyond those the catalogue holds.
PermissionEntry grant(std::string permission) { return {std::move(permission), std::nullopt}; }

// Wraps each string in a JSON object of its own: member "path" with {"**"} gives one allowed
// value, {"path": "**"}. The denied list stays empty.
PermissionEntry grant(std::string permission, std::string member, std::vector<std::string> allowed) {
  Scope scope;
  for (std::string& value : allowed) scope.allowed.push_back(Json{{member, std::move(value)}});
  return {std::move(permission), std::move(scope)};
}

// Every window kind reads and writes the database.
void add_database(std::vector<PermissionEntry>& permissions) {
  // "sql/defaults" already stands for close, load and select. Execute and batch are in no set, so
  // they have to be named here.
  for (const char* p : {"sql/defaults", "sql/load", "sql/execute", "sql/select", "sql/close", "sql/batch"}) {
    permissions.push_back(grant(p));
  }
}

std::vector<Capability> build() {
  std::vector<Capability> list;

  // The braces fill the fields in declaration order; the two empty pairs before and after `true`
  // are webviews and remote. Permissions are assigned separately below.
  Capability main{"main-capability", "Main app capabilities", {"main"}, {}, true, {}, {}};
  main.permissions = {
      grant("core/defaults"),
      grant("core.webview/print"),
      grant("core.window/create"),
      grant("core.window/set-focus"),
      grant("core.window/show"),
      grant("core.window/unminimize"),
      grant("core.webview/create-webview-window"),
      grant("dialog/defaults"),
      grant("opener/defaults"),
      grant("opener/open-url", "url", {"file://**", "https://**", "http://**"}),
      grant("opener/open-path", "path", {"**"}),
      grant("fs/write-files"),
      grant("fs/temp-tree"),
  };
  add_database(main.permissions);
  main.permissions.push_back(grant("analytics/track-event"));
  main.permissions.push_back(grant("updater/defaults"));
  main.permissions.push_back(grant("process/restart"));
  list.push_back(std::move(main));

  Capability popout{"popout-capability",
                    "Popout windows (e.g. the Growth Charts window) \u2014 read-only DB access, no "
                    "dialogs/updater/print.",
                    {"growth-chart-*"},
                    {},
                    true,
                    {},
                    {grant("core/defaults")}};
  add_database(popout.permissions);
  list.push_back(std::move(popout));

  Capability settings{"settings-capability",
                      "The Settings popout window \u2014 full DB read/write (all settings CRUD, backup import/export, "
                      "service/vaccine-schedule management) plus the dialog plugin (import-file and logo/signature "
                      "image pickers). No window-creation, print, updater, or process-restart permissions \u2014 "
                      "Settings doesn't need any of those.",
                      {"settings"},
                      {},
                      true,
                      {},
                      {grant("core/defaults"), grant("dialog/defaults")}};
  add_database(settings.permissions);
  list.push_back(std::move(settings));

  return list;
}

}  // namespace

const std::vector<Capability>& capabilities() {
  // Initialised once even if several threads call first, and never changed, so callers may keep
  // the reference.
  static const std::vector<Capability> list = build();
  return list;
}

}  // namespace sanvelora::access
