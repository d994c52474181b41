#pragma once
// The desktop-webview shell: windows with one webview each, the application's pages served from
// the embedded asset table under the app scheme, the `window.__host` bridge, host events, page
// scripts, the application menu and the access check in front of every host-service operation.
// Everything here runs on the main thread unless a method says otherwise.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.hh"
#include "shell/asset_table.hh"
#include "shell/download_rows.hh"
#include "shell/events.hh"
#include "shell/invocation.hh"
#include "shell/navigation_policy.hh"
#include "shell/operation.hh"
#include "shell/window_spec.hh"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWidget GtkWidget;

namespace sanvelora::shell {

// A host service as the shell registers it: its operations and the scripts it puts into pages.
struct HostService {
  std::string name;
  Operations operations;
  std::vector<std::string> page_scripts;  // injected into every frame at document start
};

struct AccessDecision {
  bool allowed = false;
  std::string refusal;  // "Command <key> not allowed by ACL"
  std::vector<Json> scope_allowed;
  std::vector<Json> scope_denied;
};

struct ShellConfig {
  const AssetTable* assets = nullptr;
  std::vector<WindowSpec> windows;  // created when the loop is ready
  // The command dispatcher: answers the host's own commands, false for any other name.
  std::function<bool(Invocation&)> invoke_handler;
  // The access check for host-service operations (key, caller).
  std::function<AccessDecision(const std::string&, const Caller&)> access;
  // Called once when the loop is ready, after the configured windows exist.
  std::function<Result<void>()> setup;
  // Called for every chosen menu item with its id.
  std::function<void(const std::string&)> on_menu_event;
};

struct MenuItemSpec {
  std::string id;
  std::string text;
  std::string accelerator;  // for example "CmdOrCtrl+,"; empty for none
};

struct WindowInfo {
  std::string label;
  std::string title;
  std::string url;
  bool visible = false;
  bool focused = false;
  bool minimized = false;
  bool maximized = false;
  int width = 0;
  int height = 0;
};

class Shell final : public EventSink {
 public:
  explicit Shell(ShellConfig config);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The set-up hook (called once when the loop is ready, after the configured windows exist), the
  // menu-event listener and the command dispatcher (answers the host's own commands, false for any
  // other name).
  void set_setup_hook(std::function<Result<void>()> setup);
  void add_menu_listener(std::function<void(const std::string&)> listener);
  void set_invoke_handler(std::function<bool(Invocation&)> handler);

  // The application context, once built: the asset table, the windows to create at start, the
  // access check and the default window icon (16 × 16 RGBA, rows from the top). Called before
  // run().
  void set_context(const AssetTable* assets, std::vector<WindowSpec> windows,
                   std::function<AccessDecision(const std::string&, const Caller&)> access,
                   std::span<const std::uint8_t> default_icon);

  // Registration happens before run(); services are initialised in the order they were added.
  void add_service(HostService service);

  // Handler of a one-way script message `window.webkit.messageHandlers[name].postMessage(json)`
  // from any page (for example the automation bridge's console relay): (window label, message).
  void add_message_handler(std::string name, std::function<void(const std::string&, const Json&)> handler);

  // Called with a window's label whenever the page that the window showed goes away: the window
  // was destroyed, or its top-level page loads anew (a reload, a new address). Frames do not count.
  void add_page_gone_listener(std::function<void(const std::string&)> listener);

  // What writes the rows of a page's select into a download the host writes (download_rows.hh);
  // without it, a page asking for that is answered that it cannot be done.
  void set_download_rows(DownloadRows rows);

  // Runs the event loop until the last window closes; answers the exit status.
  int run();
  void exit(int status);

  // Windows (main thread).
  Result<void> create_window(const WindowSpec& window);
  bool has_window(const std::string& label) const;
  // Makes `items` the application-wide menu: shown in every window now and in every later one.
  Result<void> set_app_menu(const std::vector<MenuItemSpec>& items);
  std::vector<std::string> window_labels() const;
  std::optional<WindowInfo> window_info(const std::string& label) const;
  Result<void> show_window(const std::string& label);
  Result<void> focus_window(const std::string& label);
  Result<void> unminimize_window(const std::string& label);
  Result<void> print_window(const std::string& label);
  WebKitWebView* web_view(const std::string& label) const;
  GtkWidget* gtk_window(const std::string& label) const;

  // Events: safe from any thread.
  void emit(const std::string& event, const Json& payload,
            const std::optional<std::string>& target = std::nullopt) override;

  // Answers one page invocation (public for the automation bridge, which can invoke on a page's
  // behalf only through the page itself).
  void dispatch(Invocation inv);

  struct Impl;

 private:
  void dispatch_checked(Invocation inv);
  std::unique_ptr<Impl> impl_;
};

}  // namespace sanvelora::shell
