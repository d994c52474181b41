#include "services/process/process_service.hh"

#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace sanvelora::services {

namespace {

std::string program_path;
std::vector<std::string> program_args;

}  // namespace

void remember_program(int argc, char** argv) {
  std::error_code ec;
  program_path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec || program_path.empty()) program_path = argc > 0 ? argv[0] : "sanvelora";
  program_args.assign(argv, argv + argc);
}

shell::HostService process_service(shell::Shell& shell) {
  shell::HostService service;
  service.name = "process";
  service.operations.push_back({"process.restart", [](shell::Invocation inv) {
    std::vector<char*> argv;
    for (auto& a : program_args) argv.push_back(a.data());
    if (argv.empty()) argv.push_back(program_path.data());
    argv.push_back(nullptr);
    // The new program starts in this process: everything this one opened (the automation server's
    // socket, the display connection) is closed first so the new one can take it up again.
    ::syscall(SYS_close_range, 3u, ~0u, 0u);
    ::execv(program_path.c_str(), argv.data());
    inv.respond.fail(std::string("restart failed: ") + std::strerror(errno));
  }});
  service.operations.push_back({"process.exit", [&shell](shell::Invocation inv) {
    int code = 0;
    if (const auto* args = std::get_if<shell::Json>(&inv.payload); args && args->contains("code") &&
                                                                   (*args)["code"].is_number_integer()) {
      code = (*args)["code"].get<int>();
    }
    inv.respond.ok(nullptr);
    shell.exit(code);
  }});
  return service;
}

}  // namespace sanvelora::services
