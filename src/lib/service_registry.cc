/*
 * Adds the core, dialog, opener and process services to a shell, after recording the program's
 * arguments, and supplies the rule for who may use host-service operations.
 */
#include "lib/service_registry.hh"

#include "services/dialog/dialog_service.hh"
#include "services/opener/opener_service.hh"
#include "services/process/process_service.hh"
#include "shell/core_operations.hh"

namespace sanvelora {

void register_host_services(shell::Shell& shell, const ServiceOptions& options) {
  services::remember_program(options.argc, options.argv);
  shell.add_service(shell::HostService{"core", shell::core_operations(shell), {}});
  shell.add_service(services::dialog_service(shell));
  shell.add_service(services::opener_service(services::OpenerScopes{}));
  shell.add_service(services::process_service(shell));
}

std::function<shell::AccessDecision(const std::string&, const shell::Caller&)> access_check() {
  // Until the access table is wired in, only the main window may use host-service operations.
  return [](const std::string& key, const shell::Caller& caller) {
    shell::AccessDecision d;
    // Both conditions must hold: a local page in a window with another label is refused, and so is
    // a page of foreign origin in "main".
    d.allowed = caller.local_origin && caller.window_label == "main";
    if (!d.allowed) d.refusal = "Command " + key + " not allowed by ACL";
    return d;
  };
}

}  // namespace sanvelora
