#pragma once
// The host's one HTTP client (libcurl, initialised once for the process): one request, its answer
// read into memory with a size cap, and the rules every outside service is fetched under. Only
// http and https are spoken, also across redirects, and a redirect never leads from https to plain
// http. Any HTTP status is an answer; whether it is a success is the caller's to say.
// Safe to call from any thread; each call makes its own connection.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hh"

namespace sanvelora::http {

struct Request {
  std::string method = "GET";  // "POST" sends `body`; other methods are sent as named
  std::string url{};
  std::vector<std::string> headers{};  // "Name: value"
  std::string body{};
  // When not empty, a POST sends these one after another instead of `body`, handed to libcurl as
  // it reads them: a large body is sent from where its pieces lie, without a joined copy.
  std::vector<std::string_view> body_pieces{};
  // The answer's body may hold at most this many bytes; more fails the request (see too_large).
  std::uint64_t max_body_bytes = 16u << 20;
  int max_redirects = 10;  // 0: a redirect is answered as it is, not followed
  std::chrono::milliseconds connect_timeout{30'000};
  std::chrono::milliseconds total_timeout{0};  // zero: no limit (a package may take long)
  std::chrono::seconds stall_timeout{60};      // given up when no byte arrives for this long
  std::string user_agent{};
  // A PEM file of certificates to trust instead of the system's (for servers of tests).
  std::string trusted_certificates{};
  // When the body breaks off after the status line arrived (the connection closed early), answer
  // with that status and `body_complete` false instead of failing the request.
  bool keep_status_of_broken_body = false;
};

struct Response {
  long status = 0;
  std::vector<std::uint8_t> body{};
  std::string content_type{};  // the Content-Type header as sent, empty without one
  bool body_complete = true;   // false only with keep_status_of_broken_body
  // Where a redirect that was not followed (max_redirects reached, or 0) leads; empty otherwise.
  std::string redirect_url{};
  std::string_view text() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
};

struct Observer {
  // Called once when the body starts (or, for an empty body, when the transfer ends), with the
  // length the server announced, if it announced one.
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  // Called for every chunk of the body as it arrives.
  std::function<void(std::size_t chunk_length)> chunk;
  // Polled during the transfer; answering true aborts it.
  std::function<bool()> cancelled;
};

// The error of an answer larger than `limit`: "the answer is larger than the limit of 1 MiB".
std::string too_large(std::uint64_t limit);

// The final answer after redirects, or one line of text: libcurl's description of a transport
// failure, "the request was cancelled", too_large(...), or the refusal of an https-to-http
// redirect.
Result<Response> perform(const Request& request, const Observer& observer = {});

}  // namespace sanvelora::http
