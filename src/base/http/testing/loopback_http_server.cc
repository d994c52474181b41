/*
 * Serves scripted HTTP answers to tests over plain or TLS sockets. An acceptor thread takes
 * connections and gives each its own thread, which reads one request, asks the handler, records
 * the request and writes the answer. One mutex guards the stop flag, the recorded requests and the
 * list of threads, and one condition variable announces both new requests and the stop. Shutting
 * down relies on order: set the flag, wake the waiters and the acceptor, join the acceptor, then
 * join the connection threads.
 */
#include "base/http/testing/loopback_http_server.hh"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "base/unique_fd.hh"

namespace sanvelora::http::testing {
namespace {

UniqueFd bind_loopback(std::uint16_t& port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, so servers running side by side do not collide;
  // getsockname then tells which one it was.
  addr.sin_port = 0;
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    throw std::runtime_error("bind to 127.0.0.1 failed");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// One accepted connection, plain or TLS.
class Connection {
 public:
  // Does the TLS handshake at once, on the connection's own thread, so a slow client does not hold
  // up the acceptor. After a failed handshake broken() is true and the connection must not be
  // used.
  Connection(UniqueFd fd, SSL_CTX* tls) : fd_(std::move(fd)) {
    if (tls == nullptr) return;
    ssl_ = SSL_new(tls);
    SSL_set_fd(ssl_, fd_.get());
    if (SSL_accept(ssl_) <= 0) {
      SSL_free(ssl_);
      ssl_ = nullptr;
      broken_ = true;
    }
  }
  ~Connection() {
    if (ssl_ != nullptr) {
      // Sends the TLS closing notice while the socket is still open, so the client can tell a
      // finished answer from one cut off. SSL_free leaves the descriptor alone, as SSL_set_fd does
      // not hand over its ownership.
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
    ::shutdown(fd_.get(), SHUT_WR);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool broken() const { return broken_; }
  // Zero or less means that the client has closed or the read failed; callers treat both as the
  // end.
  ssize_t read(char* buf, std::size_t size) {
    if (ssl_ != nullptr) return SSL_read(ssl_, buf, static_cast<int>(size));
    return ::recv(fd_.get(), buf, size, 0);
  }
  // False when the client has gone.
  bool write_all(std::string_view data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      // One call may take only part of the data, hence the loop. MSG_NOSIGNAL makes a plain send
      // to a client that has gone return an error instead of raising SIGPIPE.
      const ssize_t n = ssl_ != nullptr ? SSL_write(ssl_, data.data() + sent, static_cast<int>(data.size() - sent))
                                        : ::send(fd_.get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  UniqueFd fd_;
  SSL* ssl_ = nullptr;
  bool broken_ = false;
};

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("TLS set-up failed: ") + what);
}

}  // namespace

// A fresh key and a self-signed certificate for 127.0.0.1, valid for a day.
struct LoopbackHttpServer::Tls {
  SSL_CTX* context = nullptr;
  std::string certificate_file;

  Tls() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "key");
    X509* cert = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, which the extensions below need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starts an hour in the past, so that a small clock difference does not make the certificate
    // not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    // The alternative name must hold the IP address, as clients check it against the host in the
    // URL. CA:TRUE lets the certificate act as its own trust anchor.
    for (auto [nid, value] :
         {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
      check(ext != nullptr, "extension");
      // X509_add_ext stores a copy, so the extension is freed here.
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // Comes after all fields and extensions are set, because the signature covers them.
    check(X509_sign(cert, key, EVP_sha256()) > 0, "signature");

    std::string pattern = (std::filesystem::temp_directory_path() / "loopback-cert-XXXXXX").string();
    // mkstemp creates the file and writes its final name over the X's, so the name is copied only
    // afterwards.
    const int fd = ::mkstemp(pattern.data());
    check(fd >= 0, "certificate file");
    certificate_file = pattern;
    FILE* out = ::fdopen(fd, "w");
    check(out != nullptr && PEM_write_X509(out, cert) == 1, "certificate file");
    // Flushes the certificate to disk and closes fd too, which the stream took over.
    std::fclose(out);

    context = SSL_CTX_new(TLS_server_method());
    check(
        context != nullptr && SSL_CTX_use_certificate(context, cert) == 1 && SSL_CTX_use_PrivateKey(context, key) == 1,
        "context");
    // The context keeps its own references to both, so these can be dropped.
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  ~Tls() {
    SSL_CTX_free(context);
    ::unlink(certificate_file.c_str());
  }
};

// The socket is listening before the thread starts, so a client may connect as soon as the
// constructor returns; early connections wait in the queue.
LoopbackHttpServer::LoopbackHttpServer(Handler handler, Transport transport) : handler_(std::move(handler)) {
  if (transport == Transport::Tls) tls_ = std::make_unique<Tls>();
  listen_fd_ = bind_loopback(port_);
  if (::listen(listen_fd_.get(), 64) != 0) {
    throw std::runtime_error("listen failed");
  }
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that a thread between testing the flag and going to sleep cannot
    // miss the notification.
    stopping_ = true;
  }
  changed_.notify_all();
  ::shutdown(listen_fd_.get(), SHUT_RDWR);  // wakes the blocked accept
  acceptor_.join();
  listen_fd_.reset();
  // With the acceptor joined, nothing adds to this list any more. The mutex is not held here,
  // because the threads being joined may still need it.
  for (auto& t : connections_) t.join();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

const std::string& LoopbackHttpServer::certificate_file() const {
  static const std::string none;
  return tls_ ? tls_->certificate_file : none;
}

std::vector<HttpRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool LoopbackHttpServer::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void LoopbackHttpServer::accept_loop() {
  while (true) {
    UniqueFd fd(::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    // The flag is tested and the thread added under one lock, so no connection thread starts once
    // stopping_ is set.
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (!fd.valid()) continue;
    connections_.emplace_back([this, fd = std::move(fd)]() mutable { serve(std::move(fd)); });
  }
}

void LoopbackHttpServer::serve(UniqueFd fd) {
  Connection connection(std::move(fd), tls_ ? tls_->context : nullptr);
  if (connection.broken()) return;
  std::string data;
  char buf[16384];
  std::size_t header_end = std::string::npos;
  while (header_end == std::string::npos) {
    ssize_t n = connection.read(buf, sizeof buf);
    if (n <= 0) return;
    data.append(buf, static_cast<std::size_t>(n));
    // Searches all data so far, since the blank line may be split between two reads.
    header_end = data.find("\r\n\r\n");
  }

  HttpRequest request;
  std::size_t line_end = data.find("\r\n");
  std::string request_line = data.substr(0, line_end);
  // The target lies between the first and last space: in "GET /a HTTP/1.1" these are at 3 and 6,
  // so 2 characters from position 4 give "/a".
  std::size_t sp1 = request_line.find(' '), sp2 = request_line.rfind(' ');
  request.method = request_line.substr(0, sp1);
  request.target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
  std::size_t pos = line_end + 2;
  while (pos < header_end) {
    std::size_t end = data.find("\r\n", pos);
    std::string line = data.substr(pos, end - pos);
    pos = end + 2;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    // A header sent twice keeps its last value.
    request.headers[name] = value;
  }
  std::size_t length = 0;
  if (auto it = request.headers.find("content-length"); it != request.headers.end()) length = std::stoul(it->second);
  // The reads above may already have taken part of the body, or all of it; only the rest is read
  // below.
  request.body = data.substr(header_end + 4);
  while (request.body.size() < length) {
    ssize_t n = connection.read(buf, sizeof buf);
    // A client that breaks off early still reaches the handler, with the part of the body that
    // arrived.
    if (n <= 0) break;
    request.body.append(buf, static_cast<std::size_t>(n));
  }

  // Called without the mutex, so connections can run the handler at the same time; state it shares
  // needs its own protection.
  HttpResponse response = handler_(request);
  {
    std::lock_guard lock(mutex_);
    // Recorded before the delay and the answer, so a test can wait for a request whose answer is
    // still held back.
    requests_.push_back(request);
  }
  changed_.notify_all();
  if (response.delay.count() > 0) {
    std::unique_lock lock(mutex_);
    // New requests notify the same variable; the predicate keeps them from ending the delay early.
    changed_.wait_for(lock, response.delay, [&] { return stopping_; });
  }

  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
  head += "Content-Type: " + response.content_type + "\r\n";
  if (response.send_content_length) head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  for (const auto& line : response.headers) head += line + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (response.trickle.count() == 0) {
    connection.write_all(head + response.body);
    return;
  }
  if (!connection.write_all(head)) return;
  for (const char byte : response.body) {
    std::unique_lock lock(mutex_);
    // The wait comes before each byte, the first included: 3 bytes at 100 ms take about 300 ms.
    // The lock is released before writing, so a slow client does not block the other threads.
    if (changed_.wait_for(lock, response.trickle, [&] { return stopping_; })) return;
    lock.unlock();
    if (!connection.write_all(std::string_view(&byte, 1))) return;
  }
}

std::uint16_t unused_loopback_port() {
  std::uint16_t port = 0;
  bind_loopback(port);  // released again at once
  return port;
}

}  // namespace sanvelora::http::testing
