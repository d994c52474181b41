#pragma once
// The WebDriver automation server: the listener and the protocol on a thread of their own with an
// io_context of their own, so that nothing it does waits on the program's main loop.
#include <cstdint>
#include <memory>
#include <thread>

#include <asio/io_context.hpp>

#include "base/result.hh"
#include "services/webdriver/browser.hh"
#include "services/webdriver/capabilities.hh"

namespace sanvelora::webdriver {

class HttpListener;
class Protocol;

class WebDriverServer {
 public:
  // Binds 127.0.0.1 at `port` (0: a free port) and starts serving; fails when the port cannot be
  // had. `browser` must outlive the server.
  static Result<std::unique_ptr<WebDriverServer>> start(std::uint16_t port, Browser& browser, ServerIdentity identity);

  WebDriverServer(Browser& browser, ServerIdentity identity);  // through start()
  ~WebDriverServer();  // stops the thread; answers still on their way are dropped
  WebDriverServer(const WebDriverServer&) = delete;
  WebDriverServer& operator=(const WebDriverServer&) = delete;

  std::uint16_t port() const;

 private:
  asio::io_context io_;
  std::unique_ptr<Protocol> protocol_;
  std::unique_ptr<HttpListener> listener_;
  std::thread thread_;
};

}  // namespace sanvelora::webdriver
