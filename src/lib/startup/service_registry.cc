#include "lib/startup/service_registry.hh"

#include <memory>

#include "base/app_config.hh"
#include "base/app_paths.hh"
#include "services/analytics/analytics.hh"
#include "services/analytics/analytics_settings.hh"
#include "services/automation/automation_bridge.hh"
#include "services/dialog/dialog_service.hh"
#include "services/fs/fs_service.hh"
#include "services/opener/opener_service.hh"
#include "services/process/process_service.hh"
#include "services/sql/sql_operations.hh"
#include "services/sql/sql_service.hh"
#include "services/updater/updater.hh"
#include "services/updater/updater_settings.hh"
#include "services/webdriver/webdriver_service.hh"
#include "shell/access/access_decision.hh"
#include "shell/access/access_table.hh"
#include "shell/access/scope_check.hh"
#include "shell/core_operations.hh"
#include "shell/payload_members.hh"

namespace sanvelora::startup {

namespace {

// The services that keep state live as long as the process; nothing tears them down.
struct LiveServices {
  std::unique_ptr<sql::SqlService> sql;
  std::unique_ptr<updater::Updater> updater;
  std::unique_ptr<automation::AutomationBridge> automation;
  std::unique_ptr<analytics::Analytics> analytics;
};

LiveServices& live() {
  static LiveServices services;
  return services;
}

shell::HostService file_system_service() {
  auto fs = fs_service::default_fs_service();
  shell::HostService service{"fs", fs_service::fs_operations(fs), {}};
  // Files opened through the service are closed through the shell's resource closing.
  service.operations.push_back({"core.resources.close", [handles = fs.handles](shell::Invocation inv) {
                                  const shell::Json rid = shell::member(shell::payload_object(inv), "rid");
                                  if (rid.is_number_unsigned() && handles->close(rid.get<std::uint32_t>()))
                                    return inv.respond.ok(nullptr);
                                  inv.respond.fail("no open resource with that id");
                                }});
  return service;
}

opener::OpenerScopes opener_scopes() {
  opener::OpenerScopes scopes;
  scopes.url_allowed = [](const shell::Invocation& inv, const std::string& url) {
    return access::check_open_url(access::access_table(), inv, url).ok();
  };
  scopes.path_allowed = [](const shell::Invocation& inv, const std::string& path) {
    auto temp = paths::private_temp_dir();
    return temp && access::check_open_path(access::access_table(), inv, path, temp.value()).ok();
  };
  return scopes;
}

}  // namespace

void register_host_services(shell::Shell& shell, const ServiceOptions& options) {
  process::remember_program(options.argc, options.argv);
  auto& services = live();
  shell.add_service(shell::HostService{"core", shell::core_operations(shell), {}});
  // 1. file system
  shell.add_service(file_system_service());
  // 2. dialogs
  shell.add_service(dialog::dialog_service(shell));
  // 3. opener, with link handling on
  shell.add_service(opener::opener_service(opener_scopes()));
  // 4. SQL, opening nothing until a page asks
  services.sql = std::make_unique<sql::SqlService>();
  shell.add_service(shell::HostService{"sql", sql::sql_operations(*services.sql), {}});
  // A backup export's rows go from the window's connection straight into its download.
  shell.set_download_rows([sql = services.sql.get()](shell::DownloadRowsRequest request, std::size_t piece_bytes,
                                                     std::function<bool(std::string &&)> piece,
                                                     shell::Responder respond) {
    sql->select_indented(request.window, request.db, std::move(request.query), std::move(request.values), request.depth,
                         piece_bytes, std::move(piece), std::move(respond));
  });
  // A window's connections end with its page: when the window goes, or its page loads again, what
  // the page left open (a transaction among them) is rolled back and closed.
  shell.add_page_gone_listener([sql = services.sql.get()](const std::string& window) { sql->forget_window(window); });
  // 5. updater
  services.updater = std::make_unique<updater::Updater>(updater::default_updater_settings(), shell);
  shell.add_service(shell::HostService{"updater", services.updater->operations(), {}});
  // 6. process
  shell.add_service(process::process_service(shell));
  // 7. automation bridge
  services.automation = std::make_unique<automation::AutomationBridge>(shell);
  shell.add_service(services.automation->service());
  // 8. WebDriver automation server, on its own thread; a port that cannot be had is not fatal
  shell.add_service(
      webdriver::webdriver_service(options.automation_port, *services.automation, std::string(config::version())));
  // 9. usage analytics: its sending task runs on the host runtime
  services.analytics =
      std::make_unique<analytics::Analytics>(options.runtime->context(), analytics::default_analytics_settings());
  shell.add_service(shell::HostService{"analytics", services.analytics->operations(), {}});
}

bool finish_host_services(std::chrono::milliseconds limit) {
  auto& services = live();
  return !services.sql || services.sql->finish(limit);
}

std::function<shell::AccessDecision(const std::string&, const shell::Caller&)> access_check() {
  const access::AccessTable& table = access::access_table();
  return [&table](const std::string& key, const shell::Caller& caller) {
    shell::AccessDecision decision;
    auto grant = access::decide(table, key, caller);
    if (!grant) {
      decision.refusal = grant.error();
      return decision;
    }
    decision.allowed = true;
    decision.scope_allowed = grant.value().command_scope.allowed;
    decision.scope_denied = grant.value().command_scope.denied;
    return decision;
  };
}

}  // namespace sanvelora::startup
