/*
 * Hands the launch to the main loop and blocks the calling thread until the result arrives through
 * a promise.
 */
#include "google/browser.hh"

#include <future>
#include <memory>

#include "services/opener/default_program.hh"
#include "shell/main_thread.hh"

namespace sanvelora::google {

Result<void> open_in_browser(const std::string& url) {
  // Held by a shared pointer so that the lambda stays copyable, which a captured promise would
  // prevent.
  auto outcome = std::make_shared<std::promise<Result<void>>>();
  auto opened = outcome->get_future();
  shell::run_on_main([outcome, url] { outcome->set_value(opener::open_with_default_program(url)); });
  return opened.get();
}

}  // namespace sanvelora::google
