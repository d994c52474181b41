#include "lib/startup.hh"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "lib/app_context.hh"
#include "lib/app_menu.hh"
#include "lib/automation_port.hh"
#include "lib/context_thread.hh"
#include "lib/host_runtime.hh"
#include "lib/invoke_handler.hh"
#include "lib/service_registry.hh"
#include "shell/main_thread.hh"
#include "shell/shell.hh"

namespace sanvelora {

namespace {

[[noreturn]] void fatal(const char* step, const std::string& cause, const char* file, int line) {
  std::fprintf(stderr, "sanvelora: fatal: %s failed: %s (%s:%d)\n", step, cause.c_str(), file, line);
  std::fflush(stderr);
  std::_Exit(101);
}

#define FATAL(step, cause) fatal(step, cause, __FILE__, __LINE__)

}  // namespace

int run(int argc, char** argv) {
  // 1-2. The host runtime, current for the main thread from here on.
  std::unique_ptr<HostRuntime> runtime;
  try {
    runtime = std::make_unique<HostRuntime>();
  } catch (const std::exception& e) {
    FATAL("building the host runtime", e.what());
  }
  set_current_runtime(runtime.get());
  shell::mark_main_thread();

  // 3. The application builder: the shell with its defaults.
  if (!gtk_init_check(&argc, &argv)) FATAL("opening the display", "no display could be opened (is DISPLAY set?)");
  shell::Shell app{shell::ShellConfig{}};

  // 4. The host services, in their fixed order; the automation server's port is settled here.
  const std::uint16_t port = automation_port_from_environment();
  register_host_services(app, ServiceOptions{argc, argv, port, runtime.get()});

  // 5-7. Set-up hook, menu listener and command dispatcher.
  app.set_setup_hook([&app] { return setup_app_menu(app); });
  app.add_menu_listener([&app](const std::string& id) { on_menu_event(app, id); });
  app.set_invoke_handler([dispatch = DispatchContext{spawn_command_task}](shell::Invocation& inv) {
    return invoke_handler(inv, dispatch);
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
  if (!started) FATAL("creating the context thread", "no thread with an 8 MiB stack could be created: " + started.error());
  if (context_failed || !context) {
    std::fprintf(stderr, "sanvelora: the generated application context failed during creation: %s\n",
                 context_error.c_str());
    std::fflush(stderr);
    std::_Exit(101);
  }

  // 9. Build the application from the builder and the context.
  app.set_context(context->assets, context->windows, access_check());

  // 10. Run the event loop.
  return app.run();
}

}  // namespace sanvelora
