/*
 * Fetches one URL into memory with a blocking libcurl transfer. http_get sets up the handle and a
 * Transfer on its stack; while curl_easy_perform runs, libcurl hands body bytes to on_body, which
 * appends them and tells the observer, and polls on_progress for a cancel. The callbacks run on
 * the calling thread, so the Transfer needs no lock.
 */
#include "services/updater/http_get.hh"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace sanvelora::updater {
namespace {

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// libcurl's global setup must run before the first handle is made; call_once also holds back other
// threads until it is done.
void ensure_curl_global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  CURL* curl = nullptr;
  const HttpGetObserver* observer = nullptr;
  std::vector<std::uint8_t> body;
  bool started = false;

  // Reached from the first body chunk and again after the transfer, so that an empty body is
  // reported too; the flag keeps it to one report.
  void start() {
    if (started) return;
    started = true;
    // libcurl answers -1 for an unknown length, which the observer sees as nullopt; a length of 0
    // is passed on as 0.
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    std::optional<std::uint64_t> announced;
    if (length >= 0) announced = static_cast<std::uint64_t>(length);
    // Reserve for an announced length, but not beyond what a plausible package needs.
    constexpr std::uint64_t kMaxReserve = 256u << 20;
    // A larger announcement only skips the reservation; the body then grows as bytes arrive.
    if (announced && *announced <= kMaxReserve) body.reserve(static_cast<std::size_t>(*announced));
    if (observer->started) observer->started(announced);
  }
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  t->start();
  t->body.insert(t->body.end(), reinterpret_cast<std::uint8_t*>(data), reinterpret_cast<std::uint8_t*>(data) + n);
  if (t->observer->chunk && n > 0) t->observer->chunk(n);
  // Any other count than the one received would make libcurl abort with a write error.
  return n;
}

// A non-zero answer makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->observer->cancelled && t->observer->cancelled() ? 1 : 0;
}

}  // namespace

Result<std::vector<std::uint8_t>> http_get(const std::string& url, const HttpGetOptions& options,
                                           const HttpGetObserver& observer) {
  ensure_curl_global_init();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return fail("the HTTP client could not be created");

  Transfer transfer;
  transfer.curl = curl.get();
  transfer.observer = &observer;
  char error[CURL_ERROR_SIZE] = {};

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  // Without this a 404 page would be returned as if it were the file.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connect_timeout.count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(options.total_timeout.count()));
  // Together with the next option: less than 1 byte per second for stall_timeout seconds ends the
  // transfer.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stall_timeout.count()));
  if (!options.user_agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, options.user_agent.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  // Progress reports are off by default, and on_progress would then not be called.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);

  CURLcode code = curl_easy_perform(c);
  if (code == CURLE_ABORTED_BY_CALLBACK) return fail("the download was cancelled");
  // The buffer can stay empty on a failure; the general text for the code stands in then.
  if (code != CURLE_OK) return fail(error[0] ? std::string(error) : std::string(curl_easy_strerror(code)));
  transfer.start();
  return std::move(transfer.body);
}

}  // namespace sanvelora::updater
