#pragma once
// A small HTTP/1.1 request reader for the automation server: the request line, the header fields
// and a body of the length that Content-Length gives. Transfer codings are not accepted; the
// WebDriver clients send a length.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sanvelora::webdriver {

struct HttpRequest {
  std::string method;
  std::string target;                                        // as sent: path and query
  std::string version;                                       // "HTTP/1.1" or "HTTP/1.0"
  std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
  std::string body;

  // The first field of that name (names compare without regard to case).
  std::optional<std::string> header(std::string_view name) const;
  std::size_t header_count(std::string_view name) const;
  // The target without its query.
  std::string path() const;
  // Whether the connection stays open after the answer (HTTP/1.1 unless "Connection: close";
  // HTTP/1.0 only with "Connection: keep-alive").
  bool keep_alive() const;
};

struct ParseLimits {
  std::size_t max_header_bytes = 64 * 1024;
  std::size_t max_body_bytes = 64 * 1024 * 1024;
};

struct ParseResult {
  enum class Status { Incomplete, Complete, Invalid };
  Status status = Status::Incomplete;
  HttpRequest request;       // Complete
  std::size_t consumed = 0;  // Complete: bytes of the buffer that this request took
  int error_status = 0;      // Invalid: the HTTP status to answer with (400, 413, 431, 501, 505)
  std::string error;         // Invalid: why
};

// Reads one request from the start of `buffer`. Incomplete means more bytes are needed; a request
// that can never become valid is Invalid at once (the connection is then answered and closed).
ParseResult parse_request(std::string_view buffer, const ParseLimits& limits = {});

}  // namespace sanvelora::webdriver
