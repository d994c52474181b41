/*
 * Runs the protocol on a thread of its own. Requests go from the listener to Protocol::handle on
 * the thread that runs io_, and start and the destructor keep the order in which these parts come
 * and go.
 */
#include "services/webdriver/webdriver_server.hh"

#include <pthread.h>

#include "services/webdriver/http_listener.hh"
#include "services/webdriver/protocol.hh"

namespace sanvelora::webdriver {

WebDriverServer::WebDriverServer(Browser& browser, ServerIdentity identity)
    : protocol_(std::make_unique<Protocol>(browser, io_, std::move(identity))) {}

Result<std::unique_ptr<WebDriverServer>> WebDriverServer::start(std::uint16_t port, Browser& browser,
                                                                ServerIdentity identity) {
  auto server = std::make_unique<WebDriverServer>(browser, std::move(identity));
  // The handler keeps this raw pointer, so the protocol must outlive the listener.
  Protocol* protocol = server->protocol_.get();
  auto listener = HttpListener::open(server->io_, port, [protocol](const HttpRequest& request, auto respond) {
    protocol->handle(request, std::move(respond));
  });
  if (!listener) return fail(listener.error());
  server->listener_ = std::move(listener).value();
  // Started last, so no handler runs while the members are still being set.
  server->thread_ = std::thread([io = &server->io_] { io->run(); });
  pthread_setname_np(server->thread_.native_handle(), "webdriver");
  return server;
}

WebDriverServer::~WebDriverServer() {
  // Stop and join come first; after that no handler runs while the listener and then the protocol
  // are destroyed.
  io_.stop();
  if (thread_.joinable()) thread_.join();
  listener_.reset();
  protocol_.reset();
}

std::uint16_t WebDriverServer::port() const { return listener_ ? listener_->port() : 0; }

}  // namespace sanvelora::webdriver
