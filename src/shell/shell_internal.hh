#pragma once
// What the parts of the GTK shell share: the record of each window and the shell's state. Only
// the shell's own files include this; everything here is used on the main thread.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/gobject_ptr.hh"
#include "shell/shell.hh"
#include "shell/window_fit.hh"

namespace sanvelora::shell {

struct MenuItem {
  std::string id;
  std::string text;
  guint key = 0;
  GdkModifierType mods = GdkModifierType(0);
};

struct Window {
  Shell::Impl* impl = nullptr;
  std::string label;
  // A window a page opened with window.open: it shows what its opener writes into it, and its
  // label names no capability.
  bool popup = false;
  std::string start_url;  // the application page the window was created with; empty for a pop-up
  // A window the window benchmarks opened at about:blank (only with SANVELORA_BENCH_BLANK_WINDOWS
  // set): that empty page may stay its top-level page.
  bool blank = false;
  // The secret that the bridge script of this view's pages sends with every message; handed out
  // through this view's own dialog signal (bridge_token_prompt).
  std::string token;
  GtkWidget* toplevel = nullptr;  // owned by GTK's list of toplevels until destroyed
  WebKitWebView* view = nullptr;  // owned by its container
  GtkWidget* box = nullptr;
  GtkWidget* menu_bar = nullptr;
  GObjectPtr<GtkAccelGroup> accel;
  // The content manager that carries this view's messages. A pop-up's page works with its
  // opener's (WebKit gives a related view the configuration of the view it relates to), so
  // messages are tied to a view by its token, and the manager only confirms it.
  WebKitUserContentManager* channel = nullptr;
  GObjectPtr<WebKitUserContentManager> content;  // the manager made for this view
};

struct Shell::Impl {
  Shell* self = nullptr;
  ShellConfig config;
  std::span<const std::uint8_t> default_icon;
  std::vector<HostService> services;
  std::map<std::string, Operation> operations;
  std::map<std::string, std::function<void(const std::string&, const Json&)>> message_handlers;
  std::vector<std::function<void(const std::string&)>> page_gone_listeners;
  DownloadRows download_rows;
  GObjectPtr<WebKitWebContext> context;
  std::map<std::string, std::unique_ptr<Window>> windows;
  std::vector<MenuItem> app_menu;
  bool app_menu_set = false;
  int popup_counter = 0;
  int exit_status = 0;

  Window* find(const std::string& label) const;
  Window* find_by_view(WebKitWebView* view) const;
  // The window whose bridge token this is, if the message came through that window's channel.
  Window* find_by_token(const std::string& token, WebKitUserContentManager* channel) const;
  // Who a window's page is, as the host knows it (never from what the page says).
  Caller caller_of(const Window& window) const;

  void ensure_context();                                            // app_scheme.cc
  GObjectPtr<WebKitUserContentManager> make_content_manager();      // bridge.cc
  Window& add_window(std::string label, WebKitWebView* opener);     // windows.cc
  void page_gone(const std::string& label);                         // windows.cc
  void attach_menu(Window& w);                                      // menu.cc
  void open_outside(const Window& window, const std::string& uri);  // navigation.cc

  // Gives a new window its size, and its minimum if any, within the screen's work area
  // (windows.cc).
  void size_new_window(Window& window, int width, int height, std::optional<WindowSize> minimum);
};

// Connected by windows.cc to every view.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer window);                                                      // navigation.cc
GtkWidget* on_create_popup(WebKitWebView* view, WebKitNavigationAction* action, gpointer impl);  // navigation.cc
// A page that shows where a window's top-level page may not be is replaced (navigation.cc).
void keep_top_level_in_bounds(Window& window);
gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer window);  // bridge.cc
void connect_downloads(Shell::Impl& impl);  // downloads.cc: on the shell's web context
// The folder downloads are saved in; none when the user has no home (downloads.cc).
std::optional<std::filesystem::path> download_folder();
// A piece of a download the host writes from a page's pieces, for that window; the text is the
// piece's bytes, when the message carried one (written_downloads.cc).
void written_download_piece(Shell::Impl& impl, const Window& window, const Json& args,
                            std::shared_ptr<const std::string> text, const Responder& respond);
// Lets go of the window's unfinished written downloads, leaving nothing of them (its page is gone).
void forget_written_downloads(const std::string& label);

}  // namespace sanvelora::shell
