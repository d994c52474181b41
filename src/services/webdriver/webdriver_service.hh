#pragma once
// The WebDriver automation server as the eighth host service. It has no operations for the pages;
// registering it starts the server, on every start of the program.
#include <cstdint>
#include <string>

#include "services/webdriver/browser.hh"
#include "shell/shell.hh"

namespace sanvelora::webdriver {

// Starts the server on 127.0.0.1 at `port` over `browser` (which lives as long as the process).
// When the port cannot be had, one line says so on the standard error stream and the program
// goes on without the server.
shell::HostService webdriver_service(std::uint16_t port, Browser& browser, std::string program_version);

}  // namespace sanvelora::webdriver
