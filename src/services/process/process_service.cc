#include "services/process/process_service.hh"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/program_path.hh"
#include "base/system_text.hh"
#include "services/process/close_on_exec.hh"
#include "shell/payload_members.hh"

namespace sanvelora::process {

namespace {

std::string program_path;
std::vector<std::string> program_args;

}  // namespace

void remember_program(int argc, char** argv) {
  auto path = running_program_path();
  program_path = path ? path.value().string() : argc > 0 ? argv[0] : "sanvelora";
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
                                  // The new program starts in this process and must not inherit what this one opened
                                  // (the automation server's socket, the display connection), so that it can take them
                                  // up again. The descriptors are marked rather than closed: should the exec fail, this
                                  // program goes on.
                                  if (auto marked = mark_close_on_exec_from(3); !marked) {
                                    return inv.respond.fail("restart failed: " + marked.error());
                                  }
                                  ::execv(program_path.c_str(), argv.data());
                                  inv.respond.fail("restart failed: " + system_text(errno));
                                }});
  service.operations.push_back({"process.exit", [&shell](shell::Invocation inv) {
                                  const shell::Json code = shell::member(shell::payload_object(inv), "code");
                                  inv.respond.ok(nullptr);
                                  shell.exit(code.is_number_integer() ? code.get<int>() : 0);
                                }});
  return service;
}

}  // namespace sanvelora::process
