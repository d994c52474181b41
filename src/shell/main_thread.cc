#include "shell/main_thread.hh"

#include <glib.h>

#include <memory>

namespace sanvelora::shell {

namespace {

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void destroy(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void run_on_main(std::function<void()> fn) {
  auto owned = std::make_unique<std::function<void()>>(std::move(fn));
  // GLib owns the closure from here and frees it through `destroy`.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, owned.release(), destroy);
}

}  // namespace sanvelora::shell
