#include "shell/main_thread.hh"

#include <glib.h>

#include <memory>
#include <thread>

namespace sanvelora::shell {

namespace {

std::thread::id main_thread_id;

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void destroy(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void mark_main_thread() { main_thread_id = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == main_thread_id; }

void run_on_main(std::function<void()> fn) {
  auto owned = std::make_unique<std::function<void()>>(std::move(fn));
  // GLib owns the closure from here and frees it through `destroy`.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, owned.release(), destroy);
}

void post_to_main(std::function<void()> fn) {
  auto owned = std::make_unique<std::function<void()>>(std::move(fn));
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, owned.release(), destroy);
}

}  // namespace sanvelora::shell
