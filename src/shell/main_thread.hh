#pragma once
// Handing work to the main loop, where every GTK and WebKit call must happen.
#include <functional>

namespace sanvelora::shell {

// Runs `fn` on the main loop; at once when called on the main thread while the loop is running.
// Safe to call from any thread.
void run_on_main(std::function<void()> fn);

// Queues `fn` for a later turn of the main loop, even when called on the main thread.
void post_to_main(std::function<void()> fn);

bool on_main_thread();

// Records the calling thread as the main thread; called once at start-up.
void mark_main_thread();

}  // namespace sanvelora::shell
