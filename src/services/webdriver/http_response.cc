/*
 * Writes an HttpResponse as the bytes to send: status line, a fixed set of headers, an empty line
 * and the body.
 */
#include "services/webdriver/http_response.hh"

namespace sanvelora::webdriver {

namespace {

// A status without a row still goes out with its own number; only the words after it become
// `Unknown`.
const char* reason_phrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

}  // namespace

std::string serialize_response(const HttpResponse& response, bool keep_alive) {
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reason_phrase(response.status) + "\r\n";
  out += "Content-Type: " + response.content_type + "\r\n";
  // Counted in bytes, not characters; on a connection that stays open this is how the client finds
  // the end of the body.
  out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += "Cache-Control: no-cache\r\n";
  // Has to agree with what the caller does to the socket after writing.
  out += keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  out += "\r\n";
  out += response.body;
  return out;
}

}  // namespace sanvelora::webdriver
