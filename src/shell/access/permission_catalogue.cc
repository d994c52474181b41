/*
 * Builds the map from permission id to what that permission grants, once, on first use. Entries
 * come in three forms: operations, a set of other ids, or scope values alone. The core group
 * defaults are derived from the table of core operations, while the rest are written out by hand.
 * Sets keep their members as ids and are not expanded here, so a reader has to look each member up
 * with find().
 */
#include "shell/access/permission_catalogue.hh"

#include "shell/access/operation_keys.hh"

namespace sanvelora::access {

// The map's std::less<> lets a string_view be looked up without building a string. The pointer
// refers to the entry in the map and is null for an unknown id.
const Permission* PermissionCatalogue::find(std::string_view id) const {
  auto it = permissions.find(id);
  return it == permissions.end() ? nullptr : &it->second;
}

std::string owning_service(std::string_view permission_id) {
  // Cutting at the slash first keeps a dot in the permission's name from counting. Without a slash
  // or a dot, find() gives npos and substr() keeps the whole text.
  const std::string_view owner = permission_id.substr(0, permission_id.find('/'));
  return std::string(owner.substr(0, owner.find('.')));
}

namespace {

// Collects entries through chained calls, each filling just one part of a Permission besides its
// id.
class Builder {
 public:
  Builder& operations(std::string id, std::vector<std::string> keys) {
    add({id, std::move(keys), {}, {}});
    return *this;
  }
  Builder& set(std::string id, std::vector<std::string> members) {
    add({id, {}, {}, std::move(members)});
    return *this;
  }
  // Grants no operation. "opener/default-urls" only supplies URL patterns, which bound operations
  // granted by other entries.
  Builder& values(std::string id, std::string member, std::vector<std::string> allowed) {
    Permission p{id, {}, {}, {}};
    for (std::string& v : allowed) p.values.allowed.push_back(Json{{member, std::move(v)}});
    add(std::move(p));
    return *this;
  }
  // Moves the catalogue out, so this must be the last call on the builder.
  PermissionCatalogue done() { return std::move(catalogue_); }

 private:
  void add(Permission p) {
    // Copied because both the map key and the stored Permission keep the id. emplace() leaves an
    // existing entry alone, so the first of two equal ids would stay.
    std::string id = p.id;
    catalogue_.permissions.emplace(std::move(id), std::move(p));
  }
  PermissionCatalogue catalogue_;
};

PermissionCatalogue build() {
  Builder b;

  // Core: each group's default set grants the group's everyday operations; the core default set
  // stands for all nine of them.
  std::vector<std::string> core_sets;
  for (const OperationGroup& group : core_default_operations()) {
    std::vector<std::string> keys;
    // Joins the names as the key list does: "core.image" and "size" give "core.image.size". The
    // two must agree for a grant to refer to a listed key.
    for (const std::string& name : group.names) keys.push_back(group.prefix + "." + name);
    b.operations(group.prefix + "/defaults", std::move(keys));
    core_sets.push_back(group.prefix + "/defaults");
  }
  b.set("core/defaults", std::move(core_sets));
  b.operations("core.webview/print", {"core.webview.print"})
      .operations("core.webview/create-webview-window", {"core.webview.create_webview_window"})
      .operations("core.window/create", {"core.window.create"})
      .operations("core.window/set-focus", {"core.window.set_focus"})
      .operations("core.window/show", {"core.window.show"})
      .operations("core.window/unminimize", {"core.window.unminimize"});

  b.operations("dialog/message", {"dialog.message"})
      .operations("dialog/open", {"dialog.open"})
      .operations("dialog/save", {"dialog.save"})
      .set("dialog/defaults", {"dialog/message", "dialog/open", "dialog/save"});

  // "opener/defaults" leaves out open-path, so a capability that needs it must name it, along with
  // the paths it allows.
  b.operations("opener/open-url", {"opener.open_url"})
      .operations("opener/open-path", {"opener.open_path"})
      .operations("opener/reveal-item-in-dir", {"opener.reveal_item_in_dir"})
      .values("opener/default-urls", "url", {"mailto:*", "tel:*", "http://*", "https://*"})
      .set("opener/defaults", {"opener/open-url", "opener/reveal-item-in-dir", "opener/default-urls"});

  b.operations("fs/write-files", {"fs.open", "fs.write", "fs.write_file"})
      .values("fs/temp-tree", "path", {"$TEMP", "$TEMP/**"});

  b.operations("sql/load", {"sql.load"})
      .operations("sql/execute", {"sql.execute"})
      .operations("sql/select", {"sql.select"})
      .operations("sql/close", {"sql.close"})
      .operations("sql/batch", {"sql.batch"})
      .set("sql/defaults", {"sql/close", "sql/load", "sql/select"});

  b.operations("updater/check", {"updater.check"})
      .operations("updater/download", {"updater.download"})
      .operations("updater/install", {"updater.install"})
      .operations("updater/download-and-install", {"updater.download_and_install"})
      .set("updater/defaults",
           {"updater/check", "updater/download", "updater/download-and-install", "updater/install"});

  b.operations("process/restart", {"process.restart"});
  b.operations("analytics/track-event", {"analytics.track_event"});
  return b.done();
}

}  // namespace

const PermissionCatalogue& permission_catalogue() {
  static const PermissionCatalogue catalogue = build();
  return catalogue;
}

}  // namespace sanvelora::access
