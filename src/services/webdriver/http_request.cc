/*
 * Parses one HTTP request out of a byte buffer that may hold less or more than that. parse_request
 * works from front to back: it finds the end of the header section, checks the request line, then
 * each header line, then settles the body length and waits for that many bytes. It keeps nothing
 * between calls, so the caller passes the same bytes again with more added, and drops `consumed`
 * bytes once a request is complete. Views into the buffer are used while parsing; the finished
 * request owns copies.
 */
#include "services/webdriver/http_request.hh"

#include <algorithm>
#include <cctype>

namespace sanvelora::webdriver {

namespace {

// The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
// The casts matter: tolower is undefined for a negative char.
bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// RFC 9110 token characters.
bool is_token_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (std::isalnum(u)) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// An empty string is no token, so a header line that begins with its colon is refused.
bool is_token(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), is_token_char); }

// Strips blanks and tabs only; a stray carriage return stays in the value, where the control
// character check finds it.
std::string_view trim_ows(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

ParseResult invalid(int status, std::string why) {
  ParseResult r;
  r.status = ParseResult::Status::Invalid;
  r.error_status = status;
  r.error = std::move(why);
  return r;
}

// The lines of the header section, each without its line end (CRLF, or a bare LF).
std::vector<std::string_view> split_lines(std::string_view head) {
  // `A\r\nB\n` gives `A` and `B`: the loop stops once the text is used up, so the last line end
  // adds no empty line. The views point into `head`.
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    auto lf = head.find('\n');
    std::string_view line = head.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    head.remove_prefix(lf + 1);
  }
  return lines;
}

}  // namespace

std::optional<std::string> HttpRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (iequals(n, name)) return v;
  }
  return std::nullopt;
}

std::size_t HttpRequest::header_count(std::string_view name) const {
  return static_cast<std::size_t>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& h) { return iequals(h.first, name); }));
}

// Without a `?`, find gives npos and substr returns the whole target.
std::string HttpRequest::path() const { return target.substr(0, target.find('?')); }

bool HttpRequest::keep_alive() const {
  const auto connection = header("Connection");
  // Looks for one option in the comma-separated list: `keep-alive, Close` is tried as `keep-alive`
  // and then as `Close`, which matches `close`.
  auto has = [&](std::string_view option) {
    if (!connection) return false;
    std::string_view rest = *connection;
    while (!rest.empty()) {
      auto comma = rest.find(',');
      if (iequals(trim_ows(rest.substr(0, comma)), option)) return true;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    return false;
  };
  if (version == "HTTP/1.0") return has("keep-alive");
  return !has("close");
}

ParseResult parse_request(std::string_view buffer, const ParseLimits& limits) {
  // Empty lines before a request line are skipped, as RFC 9112 asks of servers.
  std::size_t start = 0;
  while (start < buffer.size() && (buffer[start] == '\r' || buffer[start] == '\n')) ++start;
  // Offsets from here on count from `rest`; `start` is added back only in `consumed`.
  std::string_view rest = buffer.substr(start);

  // The header section ends at the first empty line.
  std::size_t end = std::string_view::npos;
  std::size_t body_start = 0;
  // Looks for a line feed followed by an empty line, in either style. `end` keeps the last header
  // line's own line feed and `body_start` skips the empty line: for `GET / HTTP/1.1\r\n\r\n` the
  // line feed is at 15, so they become 16 and 18.
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '\n') continue;
    if (i + 1 < rest.size() && rest[i + 1] == '\n') {
      end = i + 1;
      body_start = i + 2;
      break;
    }
    if (i + 2 < rest.size() && rest[i + 1] == '\r' && rest[i + 2] == '\n') {
      end = i + 1;
      body_start = i + 3;
      break;
    }
  }
  if (end == std::string_view::npos) {
    // Puts a bound on what a caller has to buffer for a client that never ends its headers.
    if (rest.size() > limits.max_header_bytes) return invalid(431, "the request's header section is too large");
    return ParseResult{};
  }
  // The same limit again, for a long header section that arrived with its end.
  if (end > limits.max_header_bytes) return invalid(431, "the request's header section is too large");

  const auto lines = split_lines(rest.substr(0, end));
  if (lines.empty()) return invalid(400, "the request has no request line");

  HttpRequest request;
  // Request line: method SP target SP version.
  {
    const std::string_view line = lines.front();
    const auto sp1 = line.find(' ');
    // Guarded because npos + 1 wraps to 0, which would search the line from its start again.
    const auto sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp1 == std::string_view::npos || sp2 == std::string_view::npos ||
        line.find(' ', sp2 + 1) != std::string_view::npos) {
      return invalid(400, "the request line is not `method target version`");
    }
    const std::string_view method = line.substr(0, sp1);
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    if (!is_token(method)) return invalid(400, "the request method is not a token");
    if (target.empty() || target.front() != '/') return invalid(400, "the request target must be a path");
    // Bytes from 0x80 up pass unchanged.
    for (char c : target) {
      const auto u = static_cast<unsigned char>(c);
      if (u <= 0x20 || u == 0x7f) return invalid(400, "the request target contains a control character");
    }
    // `HTTP/2.0` gets past this and ends in 505 below; text that is no HTTP version at all is a
    // 400.
    if (version.substr(0, 5) != "HTTP/") return invalid(400, "the request line does not end in an HTTP version");
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
      return invalid(505, "only HTTP/1.0 and HTTP/1.1 are spoken here");
    request.method = method;
    request.target = target;
    request.version = version;
  }

  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) return invalid(400, "a header line is empty");
    if (line.front() == ' ' || line.front() == '\t') return invalid(400, "folded header lines are not accepted");
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return invalid(400, "a header line has no colon");
    const std::string_view name = line.substr(0, colon);
    // A blank between the name and the colon is refused (RFC 9112 5.1): it lets two readers see
    // two different requests.
    if (!is_token(name)) return invalid(400, "a header name is not a token");
    const std::string_view value = trim_ows(line.substr(colon + 1));
    for (char c : value) {
      const auto u = static_cast<unsigned char>(c);
      if ((u < 0x20 && c != '\t') || u == 0x7f) return invalid(400, "a header value contains a control character");
    }
    request.headers.emplace_back(std::string(name), std::string(value));
  }

  // Checked before the length, so a request that carries both headers is refused too: its body
  // could be measured in two ways.
  if (request.header_count("Transfer-Encoding") > 0) {
    return invalid(501, "transfer codings are not supported: send the body with a Content-Length");
  }
  std::size_t length = 0;
  bool have_length = false;
  // Goes through all fields instead of calling header(), which would return the first and hide a
  // second, different length.
  for (const auto& [name, value] : request.headers) {
    if (!iequals(name, "Content-Length")) continue;
    // Eighteen digits stay below 2^64, so stoull cannot overflow and throw. The digit test also
    // keeps out signs and blanks, which stoull would accept.
    if (value.empty() || value.size() > 18 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return invalid(400, "the Content-Length is not a number");
    }
    const std::size_t n = std::stoull(value);
    if (have_length && n != length) return invalid(400, "the request gives two different Content-Lengths");
    length = n;
    have_length = true;
  }
  // Judged by the announced length, before waiting for any of the body.
  if (length > limits.max_body_bytes) return invalid(413, "the request body is too large");

  const std::size_t available = rest.size() - body_start;
  // A default ParseResult is Incomplete. Without a Content-Length the length is 0, so such a
  // request completes here with an empty body.
  if (available < length) return ParseResult{};
  request.body = std::string(rest.substr(body_start, length));

  ParseResult done;
  done.status = ParseResult::Status::Complete;
  done.request = std::move(request);
  // Includes the line ends skipped at the front; otherwise the caller would leave the request's
  // last bytes in its buffer.
  done.consumed = start + body_start + length;
  return done;
}

}  // namespace sanvelora::webdriver
