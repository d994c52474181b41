/*
 * Accepts loopback connections and runs each as a chain of callbacks: check the peer's account,
 * read until a request is whole, check it, call the handler, write the answer, then start again or
 * close. The acceptor, the handler and the port sit in one State shared by the listener, the
 * accept loop and the connections. A connection has no other owner than its pending callbacks.
 * Closing the acceptor ends the accept loop, while connections already accepted carry on.
 */
#include "services/webdriver/http_listener.hh"

#include <array>
#include <string>

#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <nlohmann/json.hpp>

#include "base/peer_account.hh"
#include "services/webdriver/request_guard.hh"

namespace sanvelora::webdriver {

namespace {

using asio::ip::tcp;

HttpResponse refusal_response(int status, const std::string& code, const std::string& message) {
  HttpResponse r;
  r.status = status;
  // The default dump throws on text that is not valid UTF-8; `replace` writes U+FFFD for the bad
  // bytes, so a refusal can still be sent whatever its message holds.
  r.body = nlohmann::json{{"value", {{"error", code}, {"message", message}, {"stacktrace", ""}}}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
  return r;
}

}  // namespace

// Held by shared_ptr, so the handler and the port outlive the HttpListener for as long as a
// connection or a pending accept still uses them.
struct HttpListener::State {
  tcp::acceptor acceptor;
  Handler handler;
  // The port really bound, set in open() before the first accept because the request check reads
  // it.
  std::uint16_t port = 0;

  explicit State(asio::io_context& io) : acceptor(io) {}
};

namespace {

// Lives only through the shared_ptr that each pending callback holds; when none is left, it is
// destroyed and its socket closes. One step is pending at a time (a read, the handler or a write),
// so the buffers are never used by two at once.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, std::shared_ptr<HttpListener::State> state)
      : socket_(std::move(socket)), state_(std::move(state)) {}

  // The account at the other end is known before anything it sends is read: a connection from
  // another account of the computer gets the refusal and nothing else.
  void start() {
    // Must run after make_shared has finished, since shared_from_this() does not work in the
    // constructor.
    if (auto own = peer_is_own_account(socket_.native_handle()); !own) {
      return send(refusal_response(403, "unknown error", own.error()), false);
    }
    process();
  }

 private:
  void read() {
    socket_.async_read_some(asio::buffer(chunk_),
                            [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                              if (ec) return;  // closed by the client, or the server is stopping
                              self->buffer_.append(self->chunk_.data(), n);
                              self->process();
                            });
  }

  // Answers the request at the start of the buffer, if it has arrived whole.
  void process() {
    // The parser keeps no state between calls, so each new chunk means parsing again from the
    // start of the buffer.
    ParseResult parsed = parse_request(buffer_);
    if (parsed.status == ParseResult::Status::Incomplete) return read();
    if (parsed.status == ParseResult::Status::Invalid) {
      const std::string code = parsed.error_status == 400 ? "invalid argument" : "unknown error";
      // After a request that cannot be parsed nobody knows where the next one begins, so the
      // connection closes with the answer.
      return send(refusal_response(parsed.error_status, code, parsed.error), false);
    }
    // Only this request's bytes go; a following request that came in the same chunk stays for the
    // next process(). The parsed request owns its strings, so erasing does not touch it.
    buffer_.erase(0, parsed.consumed);
    const HttpRequest& request = parsed.request;
    if (auto why = refusal(request, state_->port)) return send(refusal_response(403, "unknown error", *why), false);
    const bool keep_alive = request.keep_alive();
    // The request is a local of this call: a handler that answers later must copy what it needs.
    // The callback's `self` keeps the connection alive until then.
    state_->handler(request, [self = shared_from_this(), keep_alive](HttpResponse response) {
      // The answer may come from any thread; the socket is used on its own executor only.
      asio::post(self->socket_.get_executor(),
                 [self, keep_alive, response = std::move(response)] { self->send(response, keep_alive); });
    });
  }

  void send(const HttpResponse& response, bool keep_alive) {
    // Kept in a member because async_write uses the bytes after this function has returned.
    out_ = serialize_response(response, keep_alive);
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this(), keep_alive](const asio::error_code& ec, std::size_t) {
                        if (ec) return;
                        // Parses before reading, as the next request may already be in the buffer;
                        // if it is empty, process() goes on to read().
                        if (keep_alive) return self->process();
                        asio::error_code ignored;
                        self->socket_.shutdown(tcp::socket::shutdown_both, ignored);
                        self->socket_.close(ignored);
                      });
  }

  tcp::socket socket_;
  std::shared_ptr<HttpListener::State> state_;
  std::array<char, 16 * 1024> chunk_{};
  std::string buffer_;
  std::string out_;
};

void accept_next(const std::shared_ptr<HttpListener::State>& state) {
  state->acceptor.async_accept([state](const asio::error_code& ec, tcp::socket socket) {
    // The second test catches an accept that had already completed when the acceptor was closed.
    if (ec == asio::error::operation_aborted || !state->acceptor.is_open()) return;
    if (!ec) {
      std::make_shared<Connection>(std::move(socket), state)->start();
      return accept_next(state);
    }
    // Out of descriptors or the like: try again a little later instead of spinning.
    auto timer = std::make_shared<asio::steady_timer>(state->acceptor.get_executor(), std::chrono::milliseconds(100));
    // The callback holds its own timer, which would otherwise be destroyed here and cancel the
    // wait. If the acceptor closes meanwhile, the next accept fails and the is_open() test ends
    // the loop.
    timer->async_wait([state, timer](const asio::error_code&) { accept_next(state); });
  });
}

}  // namespace

HttpListener::HttpListener(std::shared_ptr<State> state) : state_(std::move(state)) {}

HttpListener::~HttpListener() {
  asio::error_code ignored;
  state_->acceptor.close(ignored);
}

std::uint16_t HttpListener::port() const { return state_->port; }

Result<std::unique_ptr<HttpListener>> HttpListener::open(asio::io_context& io, std::uint16_t port, Handler handler) {
  auto state = std::make_shared<State>(io);
  state->handler = std::move(handler);
  const tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
  asio::error_code ec;
  state->acceptor.open(endpoint.protocol(), ec);
  // Each step runs only if those before it succeeded, so `ec` keeps the first error. The option
  // has to be set before bind to have an effect on it.
  if (!ec) state->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) state->acceptor.bind(endpoint, ec);
  if (!ec) state->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return fail("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message());
  // Asked of the socket because the caller may have passed 0, in which case the system chose the
  // number.
  state->port = state->acceptor.local_endpoint(ec).port();
  if (ec) return fail("cannot read the listening port: " + ec.message());
  accept_next(state);
  return std::make_unique<HttpListener>(std::move(state));
}

}  // namespace sanvelora::webdriver
