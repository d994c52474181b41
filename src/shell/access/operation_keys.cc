/*
 * Keeps the operation names in two static tables and flattens them into one sorted list of full
 * keys. The table of core defaults is public because the permission catalogue builds each core
 * group's default set from it; the other table serves only the key list, and its grants are
 * spelled out in the catalogue. A new name outside the core defaults therefore needs both a row
 * here and a permission there.
 */
#include "shell/access/operation_keys.hh"

#include <algorithm>

namespace sanvelora::access {

const std::vector<OperationGroup>& core_default_operations() {
  // A name added here is granted at once through its group's default set, and so through
  // "core/defaults", to each capability that lists that set. Operations that only some windows
  // should get belong in the other table. The group order also becomes the member order of
  // "core/defaults".
  static const std::vector<OperationGroup> groups = {
      {"core.app",
       {"bundle_type", "identifier", "name", "version", "shell_version", "supports_multiple_windows",
        "register_listener", "remove_listener"}},
      {"core.event", {"emit", "emit_to", "listen", "unlisten"}},
      {"core.image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"core.menu",
       {"new",
        "create_default",
        "append",
        "prepend",
        "insert",
        "remove",
        "remove_at",
        "get",
        "items",
        "popup",
        "text",
        "set_text",
        "is_checked",
        "set_checked",
        "is_enabled",
        "set_enabled",
        "set_accelerator",
        "set_icon",
        "set_as_app_menu",
        "set_as_window_menu",
        "set_as_help_menu",
        "set_as_windows_menu"}},
      {"core.path",
       {"resolve", "resolve_directory", "normalize", "join", "dirname", "basename", "extname", "is_absolute"}},
      {"core.resources", {"close"}},
      {"core.tray",
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"core.webview", {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
      {"core.window",
       {"activity_name",
        "available_monitors",
        "current_monitor",
        "cursor_position",
        "get_all_windows",
        "inner_position",
        "inner_size",
        "is_always_on_top",
        "is_closable",
        "is_decorated",
        "is_enabled",
        "is_focused",
        "is_fullscreen",
        "is_maximizable",
        "is_maximized",
        "is_minimizable",
        "is_minimized",
        "is_resizable",
        "is_visible",
        "monitor_from_point",
        "outer_position",
        "outer_size",
        "primary_monitor",
        "scale_factor",
        "scene_identifier",
        "theme",
        "title",
        "internal_toggle_maximize"}},
  };
  return groups;
}

namespace {

// Operations outside the core defaults; each is granted by a permission of its own or a service set.
const std::vector<OperationGroup>& other_operations() {
  // "core.webview" and "core.window" appear in both tables with different names. Keep each name in
  // one table only: the keys are not made unique later, so a repeat would be listed twice.
  static const std::vector<OperationGroup> groups = {
      {"core.webview", {"create_webview_window", "print"}},
      {"core.window", {"create", "set_focus", "show", "unminimize"}},
      {"sql", {"load", "execute", "select", "close", "batch"}},
      {"dialog", {"message", "open", "save"}},
      {"fs", {"open", "write", "write_file"}},
      {"opener", {"open_url", "open_path", "reveal_item_in_dir"}},
      {"process", {"restart"}},
      {"updater", {"check", "download", "install", "download_and_install"}},
      {"analytics", {"track_event"}},
  };
  return groups;
}

std::vector<std::string> collect_keys() {
  std::vector<std::string> keys;
  // Takes addresses so that the loop walks the static tables themselves and copies neither.
  for (const auto* list : {&core_default_operations(), &other_operations()}) {
    for (const OperationGroup& group : *list) {
      for (const std::string& name : group.names) keys.push_back(group.prefix + "." + name);
    }
  }
  // The tables are ordered by service, not by text, so the promised order comes from this sort.
  // For example, "analytics.track_event" is appended last and ends up first.
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace

const std::vector<std::string>& operation_keys() {
  static const std::vector<std::string> keys = collect_keys();
  return keys;
}

// Looks only for a dot and does not consult the key list: "sql.select" and an unknown "a.b" both
// give true, "select" gives false.
bool has_operation_form(std::string_view name) { return name.find('.') != std::string_view::npos; }

}  // namespace sanvelora::access
