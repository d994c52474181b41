/*
 * Builds the list of built-in operations a page can invoke: application facts, events, windows,
 * webviews and path arithmetic. core_operations pairs each key with a handler that reads its
 * arguments from the invocation's payload, asks the Shell or computes the result, and answers
 * through inv.respond exactly once on each path. Handlers that touch windows or events hold a
 * reference to the Shell, which therefore has to outlive the returned list. After the working
 * operations come keys that are answered with a refusal.
 */
#include "shell/core_operations.hh"

#include <filesystem>
#include <set>

#include "base/app_config.hh"
#include "base/app_paths.hh"
#include "shell/payload_members.hh"

namespace sanvelora::shell {

namespace {

namespace fs = std::filesystem;

// The window an operation is about: the `label` argument, or the calling window.
std::string target_label(const Invocation& inv) {
  // An empty label counts as none, so a page that names no window acts on its own.
  std::string label = text_member(payload_object(inv), "label");
  return label.empty() ? inv.caller.window_label : label;
}

void answer(const Invocation& inv, Result<void> r) {
  if (r)
    inv.respond.ok(nullptr);
  else
    inv.respond.fail(r.error());
}

Operation op(std::string key, std::function<void(Invocation)> run) { return Operation{std::move(key), std::move(run)}; }

Operation unsupported(const std::string& key) {
  // The key is copied into the handler, which can run long after this call has returned.
  return op(key, [key](Invocation inv) { inv.respond.fail(key + " is not supported by this program"); });
}

}  // namespace

// Temp has its own branch because finding its directory can fail with a reason, which is passed
// on; the other names yield an optional path, and an empty one becomes "unknown path". A name
// outside the list is a separate error, "unknown base directory".
Result<std::string> resolve_base_directory(const std::string& name) {
  if (name == "Temp") {
    auto dir = paths::private_temp_dir();
    if (!dir) return Error{dir.error()};
    return dir.value().string() + "/";
  }
  std::optional<fs::path> dir;
  if (name == "AppData" || name == "AppLocalData")
    dir = paths::app_data_dir();
  else if (name == "Desktop")
    dir = paths::user_dir("DESKTOP");
  else if (name == "Download")
    dir = paths::user_dir("DOWNLOAD");
  else if (name == "Home") {
    // With HOME unset, dir stays empty and the check below reports it; a path built from a null
    // pointer would be undefined.
    if (const char* home = std::getenv("HOME")) dir = fs::path(home);
  } else {
    return fail("unknown base directory `" + name + "`");
  }
  if (!dir) return fail("unknown path");
  return dir->string();
}

Operations core_operations(Shell& shell) {
  Operations ops;

  // Application information.
  ops.push_back(op("core.app.name", [](Invocation inv) { inv.respond.ok(std::string(config::product_name)); }));
  ops.push_back(op("core.app.version", [](Invocation inv) { inv.respond.ok(std::string(config::version())); }));
  ops.push_back(op("core.app.identifier", [](Invocation inv) { inv.respond.ok(std::string(config::identifier)); }));
  ops.push_back(op("core.app.shell_version", [](Invocation inv) { inv.respond.ok("1.0.0"); }));
  ops.push_back(op("core.app.bundle_type", [](Invocation inv) { inv.respond.ok(nullptr); }));
  ops.push_back(op("core.app.supports_multiple_windows", [](Invocation inv) { inv.respond.ok(true); }));

  // Events. Every event goes to every page, whose bridge hands it to its own listeners; listening
  // and no longer listening only confirm the page's handler id.
  ops.push_back(op("core.event.listen", [](Invocation inv) {
    const Json handler = member(payload_object(inv), "handler");
    // The id is checked because it is sent back as it came; returning here also keeps the ok below
    // from answering a second time.
    if (!handler.is_number_integer()) return inv.respond.fail("listen needs a numeric handler id");
    inv.respond.ok(handler);
  }));
  ops.push_back(op("core.event.unlisten", [](Invocation inv) { inv.respond.ok(nullptr); }));
  ops.push_back(op("core.event.emit", [&shell](Invocation inv) {
    const std::string event = text_member(payload_object(inv), "event");
    if (event.empty()) return inv.respond.fail("emit needs an event name");
    shell.emit(event, member(payload_object(inv), "payload"));
    inv.respond.ok(nullptr);
  }));
  ops.push_back(op("core.event.emit_to", [&shell](Invocation inv) {
    const std::string event = text_member(payload_object(inv), "event");
    Json target = member(payload_object(inv), "target");
    // The target may be "main" or {"label": "main"}; both give main. Any other shape gives an
    // empty label, which the next check refuses.
    std::string label = target.is_string() ? target.get<std::string>()
                        : target.is_object() && target.contains("label") && target["label"].is_string()
                            ? target["label"].get<std::string>()
                            : std::string();
    if (event.empty() || label.empty()) return inv.respond.fail("emit_to needs an event name and a target label");
    shell.emit(event, member(payload_object(inv), "payload"), label);
    inv.respond.ok(nullptr);
  }));

  // Windows and webviews.
  auto create = [&shell](Invocation inv) {
    // A spec that cannot be read fails before the shell is asked, so a bad request opens no
    // window.
    auto requested = window_spec_from_json(payload_object(inv));
    if (!requested) return inv.respond.fail(requested.error());
    answer(inv, shell.create_window(requested.value()));
  };
  ops.push_back(op("core.window.create", create));
  ops.push_back(op("core.webview.create_webview_window", create));
  ops.push_back(op("core.window.get_all_windows", [&shell](Invocation inv) { inv.respond.ok(shell.window_labels()); }));
  ops.push_back(op("core.webview.get_all_webviews", [&shell](Invocation inv) {
    // Starts as an array so that having no windows gives [] and not null. Window labels double as
    // webview labels here, so both fields are equal.
    Json list = Json::array();
    for (const auto& label : shell.window_labels()) list.push_back({{"label", label}, {"windowLabel", label}});
    inv.respond.ok(list);
  }));
  ops.push_back(
      op("core.window.show", [&shell](Invocation inv) { answer(inv, shell.show_window(target_label(inv))); }));
  ops.push_back(
      op("core.window.set_focus", [&shell](Invocation inv) { answer(inv, shell.focus_window(target_label(inv))); }));
  ops.push_back(op("core.window.unminimize",
                   [&shell](Invocation inv) { answer(inv, shell.unminimize_window(target_label(inv))); }));
  ops.push_back(
      op("core.webview.print", [&shell](Invocation inv) { answer(inv, shell.print_window(target_label(inv))); }));

  // Builds an operation that looks the window up, fails when it is unknown, and otherwise answers
  // with what read takes from its info. The reader is copied into the handler because the handler
  // outlives this call.
  auto query = [&shell](std::string key, std::function<Json(const WindowInfo&)> read) {
    return op(std::move(key), [&shell, read](Invocation inv) {
      auto info = shell.window_info(target_label(inv));
      if (!info) return inv.respond.fail("window not found: " + target_label(inv));
      inv.respond.ok(read(*info));
    });
  };
  ops.push_back(query("core.window.title", [](const WindowInfo& i) { return Json(i.title); }));
  ops.push_back(query("core.window.is_visible", [](const WindowInfo& i) { return Json(i.visible); }));
  ops.push_back(query("core.window.is_focused", [](const WindowInfo& i) { return Json(i.focused); }));
  ops.push_back(query("core.window.is_minimized", [](const WindowInfo& i) { return Json(i.minimized); }));
  ops.push_back(query("core.window.is_maximized", [](const WindowInfo& i) { return Json(i.maximized); }));
  // One reader serves all three size keys, so inner, outer and webview size are the same figures.
  auto size = [](const WindowInfo& i) { return Json{{"width", i.width}, {"height", i.height}}; };
  ops.push_back(query("core.window.inner_size", size));
  ops.push_back(query("core.window.outer_size", size));
  ops.push_back(query("core.webview.webview_size", size));
  // The value is fixed, but the lookup still runs, so an unknown window fails as in the other
  // queries.
  ops.push_back(query("core.window.scale_factor", [](const WindowInfo&) { return Json(1.0); }));

  // Paths.
  ops.push_back(op("core.path.resolve_directory", [](Invocation inv) {
    auto base = resolve_base_directory(text_member(payload_object(inv), "directory"));
    if (!base) return inv.respond.fail(base.error());
    // With no further path the base goes out unchanged, so Temp keeps its closing slash; with one,
    // base and rest are joined and normalised, "/home/u" and "a/../b" giving "/home/u/b".
    const std::string rest = text_member(payload_object(inv), "path");
    inv.respond.ok(rest.empty() ? base.value() : (fs::path(base.value()) / rest).lexically_normal().string());
  }));
  ops.push_back(op("core.path.join", [](Invocation inv) {
    // Items that are not strings are skipped. Normalising works on the text alone and does not
    // touch the disk: "a", ".." and "b" give "b".
    fs::path joined;
    for (const auto& part : member(payload_object(inv), "paths")) {
      if (part.is_string()) joined /= part.get<std::string>();
    }
    inv.respond.ok(joined.lexically_normal().string());
  }));
  ops.push_back(op("core.path.normalize", [](Invocation inv) {
    inv.respond.ok(fs::path(text_member(payload_object(inv), "path")).lexically_normal().string());
  }));
  // "/a/b.txt" gives "/a"; a closing slash counts as an empty last name, so "/a/b/" gives "/a/b"
  // here and an empty basename.
  ops.push_back(op("core.path.dirname", [](Invocation inv) {
    inv.respond.ok(fs::path(text_member(payload_object(inv), "path")).parent_path().string());
  }));
  ops.push_back(op("core.path.basename", [](Invocation inv) {
    inv.respond.ok(fs::path(text_member(payload_object(inv), "path")).filename().string());
  }));
  ops.push_back(op("core.path.extname", [](Invocation inv) {
    // The dot is cut off: "x.tar.gz" gives "gz". A name without an extension, or a dot file such
    // as ".profile", gives an empty text, on which substr(1) would throw.
    const auto ext = fs::path(text_member(payload_object(inv), "path")).extension().string();
    inv.respond.ok(ext.empty() ? ext : ext.substr(1));
  }));
  ops.push_back(op("core.path.is_absolute", [](Invocation inv) {
    inv.respond.ok(fs::path(text_member(payload_object(inv), "path")).is_absolute());
  }));
  ops.push_back(op("core.path.resolve", [](Invocation inv) {
    // Starts from the process's working directory, so relative parts become absolute; an absolute
    // part replaces what came before it.
    fs::path resolved = fs::current_path();
    for (const auto& part : member(payload_object(inv), "paths")) {
      if (part.is_string()) resolved /= part.get<std::string>();
    }
    inv.respond.ok(resolved.lexically_normal().string());
  }));

  // What this program never uses answers so, after the access check has passed.
  std::set<std::string> have;
  // Filled before the refusals are added: a key implemented above is skipped below and so is not
  // listed twice. The set does not grow in the loop, so the array itself must not repeat a key.
  for (const auto& o : ops) have.insert(o.key);
  static const char* unused[] = {
      "core.app.register_listener",
      "core.app.remove_listener",
      "core.image.from_bytes",
      "core.image.from_path",
      "core.image.new",
      "core.image.rgba",
      "core.image.size",
      "core.menu.new",
      "core.menu.create_default",
      "core.menu.append",
      "core.menu.prepend",
      "core.menu.insert",
      "core.menu.remove",
      "core.menu.remove_at",
      "core.menu.get",
      "core.menu.items",
      "core.menu.popup",
      "core.menu.text",
      "core.menu.set_text",
      "core.menu.is_checked",
      "core.menu.set_checked",
      "core.menu.is_enabled",
      "core.menu.set_enabled",
      "core.menu.set_accelerator",
      "core.menu.set_icon",
      "core.menu.set_as_app_menu",
      "core.menu.set_as_window_menu",
      "core.menu.set_as_help_menu",
      "core.menu.set_as_windows_menu",
      "core.resources.close",
      "core.tray.new",
      "core.tray.get_by_id",
      "core.tray.remove_by_id",
      "core.tray.set_icon",
      "core.tray.set_icon_as_template",
      "core.tray.set_icon_with_as_template",
      "core.tray.set_menu",
      "core.tray.set_show_menu_on_left_click",
      "core.tray.set_temp_dir_path",
      "core.tray.set_title",
      "core.tray.set_tooltip",
      "core.tray.set_visible",
      "core.webview.webview_position",
      "core.webview.internal_toggle_devtools",
      "core.window.activity_name",
      "core.window.available_monitors",
      "core.window.current_monitor",
      "core.window.cursor_position",
      "core.window.inner_position",
      "core.window.is_always_on_top",
      "core.window.is_closable",
      "core.window.is_decorated",
      "core.window.is_enabled",
      "core.window.is_fullscreen",
      "core.window.is_maximizable",
      "core.window.is_minimizable",
      "core.window.is_resizable",
      "core.window.monitor_from_point",
      "core.window.outer_position",
      "core.window.primary_monitor",
      "core.window.scene_identifier",
      "core.window.theme",
      "core.window.internal_toggle_maximize",
  };
  for (const char* key : unused) {
    if (!have.count(key)) ops.push_back(unsupported(key));
  }
  return ops;
}

}  // namespace sanvelora::shell
