#include "services/webdriver/webdriver_service.hh"

#include <cstdio>
#include <memory>

#include "services/webdriver/webdriver_server.hh"

namespace sanvelora::webdriver {

shell::HostService webdriver_service(std::uint16_t port, Browser& browser, std::string program_version) {
  // Kept for the life of the process, which ends without tearing the services down.
  static std::unique_ptr<WebDriverServer> server;
  auto started = WebDriverServer::start(port, browser, ServerIdentity{std::move(program_version)});
  if (started) {
    server = std::move(started).value();
  } else {
    std::fprintf(stderr, "sanvelora: the WebDriver automation server is not running: %s\n", started.error().c_str());
    std::fflush(stderr);
  }
  return shell::HostService{"webdriver", {}, {}};
}

}  // namespace sanvelora::webdriver
