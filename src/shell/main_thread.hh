#pragma once
// Handing work to the main loop, where every GTK and WebKit call must happen.
#include <functional>

namespace sanvelora::shell {

// Runs `fn` on the main loop; at once when called on the main thread while the loop is running.
// Safe to call from any thread.
void run_on_main(std::function<void()> fn);

}  // namespace sanvelora::shell
