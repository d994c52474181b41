#include "lib/startup/startup.hh"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include <asio/post.hpp>

#include "base/app_paths.hh"
#include "base/fatal.hh"
#include "lib/dispatch/invoke_handler.hh"
#include "lib/startup/app_context.hh"
#include "lib/startup/app_menu.hh"
#include "lib/startup/automation_port.hh"
#include "lib/startup/context_thread.hh"
#include "lib/startup/host_runtime.hh"
#include "lib/startup/service_registry.hh"
#include "shell/shell.hh"
#include "shell/staged_download.hh"

namespace sanvelora::startup {

int run(int argc, char** argv) {
  // 1-2. The host runtime, current for the main thread from here on.
  std::unique_ptr<HostRuntime> runtime;
  try {
    runtime = std::make_unique<HostRuntime>();
  } catch (const std::exception& e) {
    fatal_stop("building the host runtime", e.what());
  }

  // A download cut short (a kill, a power cut) leaves its half-written file in a hidden folder of
  // the download folder: those folders go, and those another running copy is still writing in
  // stay. A look through one folder, on a worker of the runtime so that no window waits for it.
  asio::post(runtime->context(), [] {
    if (auto folder = paths::user_dir("DOWNLOAD")) shell::remove_abandoned_downloads(*folder);
  });

  // 3. The application builder: the shell with its defaults.
  if (!gtk_init_check(&argc, &argv)) fatal_stop("opening the display", "no display could be opened (is DISPLAY set?)");
  shell::Shell app{shell::ShellConfig{}};

  // 4. The host services, in their fixed order; the automation server's port is settled here.
  const std::uint16_t port = automation_port_from_environment();
  register_host_services(app, ServiceOptions{argc, argv, port, runtime.get()});

  // 5-7. Set-up hook, menu listener and command dispatcher.
  app.set_setup_hook([&app] { return setup_app_menu(app); });
  app.add_menu_listener([&app](const std::string& id) { on_menu_event(app, id); });
  app.set_invoke_handler([context = dispatch::DispatchContext{spawn_command_task}](shell::Invocation& inv) {
    return dispatch::invoke_handler(inv, context);
  });

  // 8. The application context, on a thread of its own with an 8 MiB stack.
  std::optional<AppContext> context;
  bool context_failed = false;
  std::string context_error;
  auto started = run_on_sized_thread("app-context", 8u * 1024u * 1024u, [&] {
    try {
      context = build_app_context(shell::embedded_assets());
    } catch (const std::exception& e) {
      context_failed = true;
      context_error = e.what();
    }
  });
  if (!started)
    fatal_stop("creating the context thread", "no thread with an 8 MiB stack could be created: " + started.error());
  if (context_failed || !context) {
    std::fprintf(stderr, "sanvelora: the generated application context failed during creation: %s\n",
                 context_error.c_str());
    std::fflush(stderr);
    std::_Exit(101);
  }

  // 9. Build the application from the builder and the context.
  app.set_context(context->assets, context->windows, access_check(), context->default_icon);

  // 10. Run the event loop until the last window has closed (or the process service asks to exit).
  const int status = app.run();
  // The windows' SQL workers finish what they hold and close their connections (the database
  // file checkpointed), within a bounded time, before the process ends.
  finish_host_services(std::chrono::seconds(5));
  return status;
}

}  // namespace sanvelora::startup
