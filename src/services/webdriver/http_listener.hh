#pragma once
// The automation server's socket: accepts connections on 127.0.0.1, serves only those that come
// from the account that runs the program (every account of the computer shares the loopback
// address), reads one request at a time from each (connections stay open between requests),
// refuses what the request guard refuses, and hands the rest to the handler. Everything runs on
// the given io_context.
#include <cstdint>
#include <functional>
#include <memory>

#include <asio/io_context.hpp>

#include "base/result.hh"
#include "services/webdriver/http_request.hh"
#include "services/webdriver/http_response.hh"

namespace sanvelora::webdriver {

class HttpListener {
 public:
  // The handler answers through its second argument exactly once, from any thread.
  using Handler = std::function<void(const HttpRequest&, std::function<void(HttpResponse)>)>;

  // Binds 127.0.0.1 at `port` (0: a free port) and starts accepting; fails with the system's
  // description when the port cannot be had.
  static Result<std::unique_ptr<HttpListener>> open(asio::io_context& io, std::uint16_t port, Handler handler);

  struct State;
  explicit HttpListener(std::shared_ptr<State> state);  // through open()
  ~HttpListener();
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  std::uint16_t port() const;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace sanvelora::webdriver
