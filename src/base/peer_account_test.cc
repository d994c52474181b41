/*
 * Makes real TCP connections over loopback and checks which account is reported for the client end
 * of each accepted descriptor. A test listens on a port the kernel picks, starts a client on that
 * port, accepts the connection and only then asks about it. The set-up helpers report failure
 * through port 0 or an invalid descriptor. The tests that involve a second account need root and
 * skip without it.
 */
#include "base/peer_account.hh"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/testing/other_account.hh"
#include "base/unique_fd.hh"

namespace sanvelora {
namespace {

// A socket address of `family` for the address text `ip` at `port`.
sockaddr_storage address_of(int family, const char* ip, std::uint16_t port, socklen_t& length) {
  // Zeroed storage large enough for either family; the IPv6 flow label and scope id stay 0.
  sockaddr_storage address{};
  if (family == AF_INET) {
    auto& v4 = reinterpret_cast<sockaddr_in&>(address);
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    ::inet_pton(AF_INET, ip, &v4.sin_addr);
    length = sizeof v4;
  } else {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    ::inet_pton(AF_INET6, ip, &v6.sin6_addr);
    length = sizeof v6;
  }
  return address;
}

// Port 0 marks a listener that could not be set up, as a bound TCP socket has a non-zero port.
struct Listener {
  UniqueFd fd;
  std::uint16_t port = 0;
};

// Binds to port 0, so the kernel picks a free port and no fixed number can clash with another
// program.
Listener listen_on(int family, const char* ip) {
  Listener listener{UniqueFd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0))};
  socklen_t length = 0;
  sockaddr_storage address = address_of(family, ip, 0, length);
  // getsockname comes last because it overwrites `address` with the port actually given. If any
  // step fails, the early return closes the socket.
  if (::bind(listener.fd.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener.fd.get(), 8) != 0 ||
      ::getsockname(listener.fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return {};
  }
  listener.port = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in&>(address).sin_port
                                          : reinterpret_cast<sockaddr_in6&>(address).sin6_port);
  return listener;
}

// Returns before anyone accepts: the kernel completes the connection in the listener's backlog, so
// one thread can connect first and accept afterwards.
UniqueFd connect_to(int family, const char* ip, std::uint16_t port) {
  UniqueFd fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  socklen_t length = 0;
  sockaddr_storage address = address_of(family, ip, port, length);
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), length) != 0) return UniqueFd();
  return fd;
}

// The next connection, or an invalid descriptor when none comes within ten seconds.
UniqueFd accept_one(const Listener& listener) {
  pollfd waiting{listener.fd.get(), POLLIN, 0};
  // A timeout gives 0 and an error -1; both count as no connection, so accept4 is not left
  // blocking.
  if (::poll(&waiting, 1, 10'000) != 1) return UniqueFd();
  return UniqueFd(::accept4(listener.fd.get(), nullptr, nullptr, SOCK_CLOEXEC));
}

// In the v4-mapped case the client's socket is an IPv6 one while the server's is IPv4, so the two
// ends of one connection differ in family.
TEST(PeerAccount, TellsTheOwnAccountHoweverTheClientReachesLoopback) {
  struct Case {
    const char* what;
    int server_family;
    const char* server_ip;
    int client_family;
    const char* client_ip;
  };
  const Case cases[] = {
      {"IPv4 to IPv4", AF_INET, "127.0.0.1", AF_INET, "127.0.0.1"},
      {"a v4-mapped IPv6 client to IPv4", AF_INET, "127.0.0.1", AF_INET6, "::ffff:127.0.0.1"},
      {"IPv6 to IPv6", AF_INET6, "::1", AF_INET6, "::1"},
  };
  for (const auto& c : cases) {
    Listener listener = listen_on(c.server_family, c.server_ip);
    ASSERT_NE(listener.port, 0) << c.what;
    // Stays open until the end of the round, since an owner is believed only while the client's
    // socket is established.
    UniqueFd client = connect_to(c.client_family, c.client_ip, listener.port);
    ASSERT_TRUE(client.valid()) << c.what;
    UniqueFd accepted = accept_one(listener);
    auto owner = peer_uid(accepted.get());
    ASSERT_TRUE(owner.ok()) << c.what << ": " << owner.error();
    EXPECT_EQ(owner.value(), ::geteuid()) << c.what;
    EXPECT_TRUE(peer_is_own_account(accepted.get()).ok()) << c.what;
  }
}

TEST(PeerAccount, BelievesNoOwnerOnceTheOtherEndHasClosed) {
  // A closed socket lingers in the kernel without its owner, which it reports as uid 0: taken at
  // its word, it would pass as the program's own account when the program runs as root.
  Listener listener = listen_on(AF_INET, "127.0.0.1");
  UniqueFd client = connect_to(AF_INET, "127.0.0.1", listener.port);
  ASSERT_TRUE(client.valid());
  // Closed before the accept: the finished connection still waits in the backlog, so accept_one
  // gets a descriptor whose other end is already gone.
  client.reset();
  UniqueFd accepted = accept_one(listener);
  auto owner = peer_uid(accepted.get());
  // The message is evaluated only when the expectation fails, thus when there is a value; value()
  // on an error would throw.
  EXPECT_FALSE(owner.ok()) << "owner " << owner.value();
  auto own = peer_is_own_account(accepted.get());
  ASSERT_FALSE(own.ok());
  EXPECT_NE(own.error().find("cannot be learned"), std::string::npos) << own.error();

  EXPECT_FALSE(peer_uid(listener.fd.get()).ok()) << "a listening socket has no other end";
}

TEST(PeerAccount, TellsAndRefusesAnotherAccount) {
  if (!testing::can_act_as_other_account()) GTEST_SKIP() << "needs root to start a client as another account";
  Listener listener = listen_on(AF_INET, "127.0.0.1");
  testing::OtherAccountClient other(listener.port, "hello");
  UniqueFd accepted = accept_one(listener);
  auto owner = peer_uid(accepted.get());
  ASSERT_TRUE(owner.ok()) << owner.error();
  EXPECT_EQ(owner.value(), testing::other_uid);
  auto own = peer_is_own_account(accepted.get());
  ASSERT_FALSE(own.ok());
  EXPECT_NE(own.error().find("another account of this computer (uid 65534)"), std::string::npos) << own.error();
  // The child reads until the connection closes and finish() waits for the child, so keeping this
  // end open would stall the test until the child's ten-second receive limit.
  accepted.reset();
  EXPECT_EQ(other.finish().exit_code, 0);
}

TEST(PeerAccount, NeedsNoPrivilegeToTell) {
  if (!testing::can_act_as_other_account()) GTEST_SKIP() << "needs root to become an unprivileged account";
  // The program runs as an ordinary user: the same lookup, made by `nobody` about its own client.
  const int result = testing::run_as_other_account([] {
    Listener listener = listen_on(AF_INET, "127.0.0.1");
    UniqueFd client = connect_to(AF_INET, "127.0.0.1", listener.port);
    UniqueFd accepted = accept_one(listener);
    auto owner = peer_uid(accepted.get());
    // The child answers by exit status, 0 for success, because a failed expectation in it would
    // not reach the parent's test. ok() is asked before value(), which throws on an error.
    return owner.ok() && owner.value() == testing::other_uid && peer_is_own_account(accepted.get()).ok() ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace sanvelora
