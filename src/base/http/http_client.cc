/*
 * Performs one blocking HTTP request through libcurl and collects the answer in memory. perform()
 * sets up a handle whose callbacks share a Transfer on its stack: on_body gathers the body and
 * keeps it within the limit, on_progress asks the observer about cancelling, and read_pieces feeds
 * an upload given in pieces. The callbacks reach the request and the observer through plain
 * pointers, so both must live until the transfer ends. Afterwards the causes noted by the
 * callbacks are looked at before libcurl's own error text.
 */
#include "base/http/http_client.hh"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

namespace sanvelora::http {

namespace {

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl's global state is set up once for the process, before the first handle exists.
void ensure_global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool is_https(std::string_view url) {
  constexpr std::string_view scheme = "https:";
  return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

struct Transfer {
  CURL* curl = nullptr;
  const Request* request = nullptr;
  const Observer* observer = nullptr;
  std::vector<std::uint8_t> body;
  // Set by the first start(), so the observer hears of the start at most once, whether on_body or
  // perform() makes that call.
  bool started = false;
  bool over_limit = false;

  // False when the announced length is already over the limit.
  bool start() {
    if (started) return true;
    started = true;
    // libcurl gives -1 for an unknown length; the observer then gets nullopt, and the limit rests
    // on the count in on_body.
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    std::optional<std::uint64_t> announced;
    if (length >= 0) announced = static_cast<std::uint64_t>(length);
    if (announced && *announced > request->max_body_bytes) {
      over_limit = true;
      return false;
    }
    // The check above bounds this by max_body_bytes, so an announced length cannot reserve more
    // than the limit.
    if (announced) body.reserve(static_cast<std::size_t>(*announced));
    if (observer->started) observer->started(announced);
    return true;
  }
};

// Where the upload of Request::body_pieces has come to.
struct PieceReader {
  const std::vector<std::string_view>& pieces;
  std::size_t piece = 0;
  std::size_t offset = 0;
};

size_t read_pieces(char* buffer, size_t size, size_t count, void* user) {
  auto* r = static_cast<PieceReader*>(user);
  const std::size_t room = size * count;
  std::size_t written = 0;
  // Pieces are joined and cut to fill the buffer: with room for 10 and pieces of 6 and 8 bytes,
  // one call takes 6 + 4 and the next the remaining 4. A call after the last piece returns 0,
  // which libcurl reads as the end of the upload.
  while (written < room && r->piece < r->pieces.size()) {
    std::string_view rest = r->pieces[r->piece].substr(r->offset);
    const std::size_t n = std::min(rest.size(), room - written);
    std::memcpy(buffer + written, rest.data(), n);
    written += n;
    r->offset += n;
    if (r->offset == r->pieces[r->piece].size()) {
      ++r->piece;
      r->offset = 0;
    }
  }
  return written;
}

// A redirect that keeps the method sends the body again from its start.
int rewind_pieces(void* user, curl_off_t offset, int origin) {
  if (offset != 0 || origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  auto* r = static_cast<PieceReader*>(user);
  r->piece = 0;
  r->offset = 0;
  return CURL_SEEKFUNC_OK;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (!t->start()) return 0;
  // Counted again on the bytes received, since the length may not have been announced; a body of
  // exactly max_body_bytes still passes.
  if (t->body.size() + n > t->request->max_body_bytes) {
    t->over_limit = true;
    return 0;  // ends the transfer with a write error
  }
  t->body.insert(t->body.end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + n);
  if (t->observer->chunk && n > 0) t->observer->chunk(n);
  return n;
}

// A non-zero answer makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which perform() reports as
// a cancelled request.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<Transfer*>(user);
  return t->observer->cancelled && t->observer->cancelled() ? 1 : 0;
}

// Whole mebibytes are written short: 2097152 gives "2 MiB", while 1572864 stays "1572864 bytes".
std::string describe_size(std::uint64_t bytes) {
  constexpr std::uint64_t mib = 1u << 20;
  if (bytes >= mib && bytes % mib == 0) return std::to_string(bytes / mib) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string too_large(std::uint64_t limit) { return "the answer is larger than the limit of " + describe_size(limit); }

Result<Response> perform(const Request& request, const Observer& observer) {
  ensure_global_init();
  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) return fail("the HTTP client could not be created");
  CURL* c = handle.get();

  Transfer transfer;
  transfer.curl = c;
  transfer.request = &request;
  transfer.observer = &observer;
  char error[CURL_ERROR_SIZE] = {};

  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  for (const auto& line : request.headers) {
    // A failed append returns null and leaves the old list to headers, which frees it. After a
    // successful one the old pointer is released without freeing, since the grown list contains
    // it.
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) return fail("the HTTP client could not be created");
    (void)headers.release();
    headers.reset(grown);
  }

  const bool from_https = is_https(request.url);
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Once on https, a redirect may not lead to plain http.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, from_https ? "https" : "http,https");
  // With max_redirects at 0 a redirect is not an error: the 3xx answer itself is returned, with
  // its target in redirect_url.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.max_redirects > 0 ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(request.max_redirects));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
  // LOW_SPEED_TIME counts seconds, unlike the two time-outs above, which are in milliseconds. A
  // transfer slower than 1 byte per second for that long is ended; zero leaves the check off.
  if (request.stall_timeout.count() > 0) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stall_timeout.count()));
  }
  if (!request.user_agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
  if (!request.trusted_certificates.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, request.trusted_certificates.c_str());
  if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  // Declared outside the branch because libcurl holds its address until curl_easy_perform returns.
  PieceReader reader{request.body_pieces};
  if (request.method == "POST" && !request.body_pieces.empty()) {
    curl_off_t size = 0;
    for (std::string_view piece : request.body_pieces) size += static_cast<curl_off_t>(piece.size());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, size);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, read_pieces);
    curl_easy_setopt(c, CURLOPT_READDATA, &reader);
    curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, rewind_pieces);
    curl_easy_setopt(c, CURLOPT_SEEKDATA, &reader);
  } else if (request.method == "POST") {
    // libcurl does not copy this body, so the request must outlive the transfer. The explicit size
    // lets it contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method != "GET") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (!request.body.empty()) {
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  // Progress calls are off by default; without this on_progress would not run and cancelling would
  // have no effect.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode code = curl_easy_perform(c);
  // Looked at before the code, because a stop by on_body reaches libcurl as a mere write error.
  if (transfer.over_limit) return fail(too_large(request.max_body_bytes));
  if (code == CURLE_ABORTED_BY_CALLBACK) return fail("the request was cancelled");
  if (code == CURLE_UNSUPPORTED_PROTOCOL && from_https) {
    // The first address was https, so only a redirect can have asked for another protocol; libcurl
    // leaves the refused address as the effective one.
    char* target = nullptr;
    curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &target);
    return fail("refused a redirect from https to plain http" + (target ? std::string(" (") + target + ")" : ""));
  }
  Response response;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  // A body cut short still gives a response, marked incomplete, if the caller asked for that and a
  // status line had arrived.
  if (code == CURLE_PARTIAL_FILE && request.keep_status_of_broken_body && response.status != 0) {
    response.body_complete = false;
  } else if (code != CURLE_OK) {
    return fail(error[0] ? std::string(error) : std::string(curl_easy_strerror(code)));
  }
  // An answer without a body does not reach on_body, so the observer is told of the start here;
  // otherwise the call changes nothing.
  if (!transfer.start()) return fail(too_large(request.max_body_bytes));
  // This string and the redirect address belong to the handle, so they are copied before the
  // handle is cleaned up on return.
  char* content_type = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK && content_type != nullptr) {
    response.content_type = content_type;
  }
  char* redirect = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect != nullptr) {
    response.redirect_url = redirect;
  }
  response.body = std::move(transfer.body);
  return response;
}

}  // namespace sanvelora::http
