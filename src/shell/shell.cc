// The shell's public face: registration before the loop runs, the loop itself, host events, and
// the one boundary through which every page invocation is answered.
#include "shell/shell.hh"

#include <gtk/gtk.h>

#include "base/fatal.hh"
#include "shell/main_thread.hh"
#include "shell/shell_internal.hh"

namespace sanvelora::shell {

Shell::Shell(ShellConfig config) : impl_(std::make_unique<Impl>()) {
  // Callbacks such as on_loop_ready get only the Impl, so it keeps a way back to the public
  // methods; Shell cannot be copied, which keeps this pointer right.
  impl_->self = this;
  impl_->config = std::move(config);
}

Shell::~Shell() = default;

void Shell::set_setup_hook(std::function<Result<void>()> setup) { impl_->config.setup = std::move(setup); }

void Shell::add_menu_listener(std::function<void(const std::string&)> listener) {
  // Listeners chain: each new one wraps the function already stored, so they run in the order
  // added, after one given in the config. The first may wrap an empty function, hence the check
  // before the call.
  auto previous = std::move(impl_->config.on_menu_event);
  impl_->config.on_menu_event = [previous, listener = std::move(listener)](const std::string& id) {
    if (previous) previous(id);
    listener(id);
  };
}

void Shell::set_invoke_handler(std::function<bool(Invocation&)> handler) {
  impl_->config.invoke_handler = std::move(handler);
}

void Shell::set_context(const AssetTable* assets, std::vector<WindowSpec> windows,
                        std::function<AccessDecision(const std::string&, const Caller&)> access,
                        std::span<const std::uint8_t> default_icon) {
  impl_->config.assets = assets;
  impl_->config.windows = std::move(windows);
  impl_->config.access = std::move(access);
  impl_->default_icon = default_icon;
}

void Shell::add_service(HostService service) {
  // Copied before the service is moved away below. A key registered twice keeps the later
  // operation.
  for (auto& op : service.operations) impl_->operations[op.key] = op;
  impl_->services.push_back(std::move(service));
}

void Shell::add_message_handler(std::string name, std::function<void(const std::string&, const Json&)> handler) {
  impl_->message_handlers[std::move(name)] = std::move(handler);
}

void Shell::set_download_rows(DownloadRows rows) { impl_->download_rows = std::move(rows); }

void Shell::add_page_gone_listener(std::function<void(const std::string&)> listener) {
  impl_->page_gone_listeners.push_back(std::move(listener));
}

namespace {

// Every window takes the default icon unless it is given one of its own.
void set_default_icon(std::span<const std::uint8_t> rgba) {
  constexpr int size = 16;
  // 16 × 16 × 4 = 1024 bytes; with any other length, an empty span included, no default icon is
  // set.
  if (rgba.size() != size * size * 4) return;
  // The bytes are not copied, so the caller's array must outlive the icon. The pixbuf takes its
  // own reference, which allows the unref below.
  GBytes* bytes = g_bytes_new_static(rgba.data(), rgba.size());
  GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, size, size, size * 4));
  g_bytes_unref(bytes);
  gtk_window_set_default_icon(icon.get());
}

gboolean on_loop_ready(gpointer data) {
  auto* impl = static_cast<Shell::Impl*>(data);
  for (const auto& window_spec : impl->config.windows) {
    if (auto made = impl->self->create_window(window_spec); !made) {
      fatal_stop(("creating the window `" + window_spec.label + "`").c_str(), made.error());
    }
  }
  if (impl->config.setup) {
    if (auto done = impl->config.setup(); !done) fatal_stop("the set-up hook", done.error());
  }
  // Removes the idle source, so windows and hook are set up once per run.
  return G_SOURCE_REMOVE;
}

}  // namespace

int Shell::run() {
  set_default_icon(impl_->default_icon);
  g_idle_add(on_loop_ready, impl_.get());
  gtk_main();
  return impl_->exit_status;
}

void Shell::exit(int status) {
  // Stored before the loop is told to quit, because run() reads it once gtk_main returns.
  impl_->exit_status = status;
  gtk_main_quit();
}

void Shell::emit(const std::string& event, const Json& payload, const std::optional<std::string>& target) {
  // Event `saved` with payload {"n":1} becomes __dispatch("saved",{"n":1}); dumping the name as
  // JSON quotes and escapes it. A page without the bridge skips the call, and invalid UTF-8 in the
  // payload is replaced instead of throwing.
  const std::string script = "window.__host&&window.__host.__dispatch(" + Json(event).dump() + "," +
                             payload.dump(-1, ' ', false, Json::error_handler_t::replace) + ")";
  // Script and target are captured by value, since the task may outlive this call; the window map
  // is read only inside it.
  run_on_main([impl = impl_.get(), script, target]() {
    for (const auto& [label, w] : impl->windows) {
      if (target && *target != label) continue;
      webkit_web_view_evaluate_javascript(w->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
  });
}

void Shell::dispatch(Invocation inv) {
  // The one boundary between exceptions and GLib: whatever an operation throws becomes its answer.
  const Responder respond = inv.respond;
  try {
    // The invocation is moved away here, so the catch answers through the responder copied
    // beforehand.
    dispatch_checked(std::move(inv));
  } catch (const std::exception& e) {
    respond.fail(std::string("the host could not carry out the request: ") + e.what());
  }
}

void Shell::dispatch_checked(Invocation inv) {
  if (!inv.caller.local_origin) {
    inv.respond.fail("invocations are accepted only from the application's own pages");
    return;
  }
  // A dot marks a host-service operation: `a.b` goes through the access check, `ab` straight to
  // the invoke handler. With no access function the default decision refuses.
  if (inv.name.find('.') != std::string::npos) {
    const AccessDecision decision =
        impl_->config.access ? impl_->config.access(inv.name, inv.caller) : AccessDecision{};
    if (!decision.allowed) {
      inv.respond.fail(decision.refusal.empty() ? "Command " + inv.name + " not allowed by ACL" : decision.refusal);
      return;
    }
    inv.scope_allowed = decision.scope_allowed;
    inv.scope_denied = decision.scope_denied;
    // Looked up only after the check, so a refused caller gets the refusal whether or not the
    // operation exists.
    auto it = impl_->operations.find(inv.name);
    if (it == impl_->operations.end()) {
      inv.respond.fail(inv.name + " is not supported by this program");
      return;
    }
    it->second.run(std::move(inv));
    return;
  }
  // The handler takes the invocation by reference; false means it did not answer, so the failure
  // below does.
  if (impl_->config.invoke_handler && impl_->config.invoke_handler(inv)) return;
  inv.respond.fail("command " + inv.name + " not found");
}

}  // namespace sanvelora::shell
