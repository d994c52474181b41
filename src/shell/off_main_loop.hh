#pragma once
// Work that must not hold the windows (syncing a large file, say) runs on a worker thread of
// GLib's, and what follows it runs back on the main loop.
#include <glib-object.h>

#include <functional>

#include "shell/gobject_ptr.hh"

namespace sanvelora::shell {

// Runs `work` on a worker thread, then `done` on the main loop that called this. `held` (a
// WebKit or GTK object the work belongs to; may be null) is kept until `done` has run and is let
// go on the main loop too: such an object must not lose its last reference on another thread, as
// it would if the worker's task held it.
void run_off_main_loop(GObjectPtr<GObject> held, std::function<void()> work, std::function<void()> done);

}  // namespace sanvelora::shell
