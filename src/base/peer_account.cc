#include "base/peer_account.hh"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/system_text.hh"
#include "base/unique_fd.hh"

namespace sanvelora {

namespace {

Error cannot_tell(const std::string& why) { return fail("the account of the connection cannot be learned: " + why); }

// Copies the address and port of `address` (AF_INET or AF_INET6) into a socket id's fields.
void put_address(const sockaddr_storage& address, __be32 (&into)[4], __be16& port) {
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    std::memcpy(&into[0], &v4.sin_addr, sizeof v4.sin_addr);
    port = v4.sin_port;
  } else {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    std::memcpy(&into[0], &v6.sin6_addr, sizeof v6.sin6_addr);
    port = v6.sin6_port;
  }
}

}  // namespace

Result<uid_t> peer_uid(int fd) {
  sockaddr_storage local{};
  sockaddr_storage peer{};
  socklen_t local_length = sizeof local;
  socklen_t peer_length = sizeof peer;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_length) != 0 ||
      ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0) {
    return cannot_tell(system_text(errno));
  }
  if ((local.ss_family != AF_INET && local.ss_family != AF_INET6) || peer.ss_family != local.ss_family) {
    return cannot_tell("it is not a TCP connection over IP");
  }

  // The socket at the other end has the peer's address as its own and this end's as its peer's.
  // An exact lookup by those four finds it, whichever family the program at that end created
  // it with (a v4-mapped IPv6 socket is found by its IPv4 addresses).
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.request.sdiag_family = static_cast<__u8>(local.ss_family);
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = ~0u;
  put_address(peer, message.request.id.idiag_src, message.request.id.idiag_sport);
  put_address(local, message.request.id.idiag_dst, message.request.id.idiag_dport);
  message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

  UniqueFd diag(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (!diag.valid()) return cannot_tell("no socket-diagnostics socket: " + system_text(errno));
  // The kernel answers while it takes the request; the limit only guards against a kernel that
  // never does.
  const timeval limit{1, 0};
  ::setsockopt(diag.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(diag.get(), &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
    return cannot_tell("the kernel was not asked: " + system_text(errno));
  }
  alignas(nlmsghdr) char reply[8192];
  ssize_t length;
  do {
    length = ::recv(diag.get(), reply, sizeof reply, 0);
  } while (length < 0 && errno == EINTR);
  if (length < 0) return cannot_tell("the kernel did not answer: " + system_text(errno));

  auto size = static_cast<unsigned int>(length);
  for (auto* header = reinterpret_cast<nlmsghdr*>(reply); NLMSG_OK(header, size); header = NLMSG_NEXT(header, size)) {
    if (header->nlmsg_type == NLMSG_ERROR) {
      const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(header));
      // ENOENT: the other end is gone, or is no socket of this computer.
      return cannot_tell(error->error != 0 ? system_text(-error->error) : "the kernel found no socket");
    }
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
      continue;
    }
    const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    if (found->idiag_state != TCP_ESTABLISHED) return cannot_tell("its other end is no longer connected");
    return static_cast<uid_t>(found->idiag_uid);
  }
  return cannot_tell("the kernel's answer held no socket");
}

Result<void> peer_is_own_account(int fd) {
  auto owner = peer_uid(fd);
  if (!owner) return fail(owner.error());
  if (owner.value() != ::geteuid()) {
    return fail("the connection comes from another account of this computer (uid " + std::to_string(owner.value()) +
                "); only the account that runs the program is served");
  }
  return {};
}

}  // namespace sanvelora
