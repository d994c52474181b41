#pragma once
// The account of the computer that owns the other end of a local TCP connection. Loopback
// addresses are shared by every account, so a server on 127.0.0.1 cannot tell from the address
// alone whether a connection comes from its own user; the kernel can, since it records the owner
// of each socket. It is asked over NETLINK_SOCK_DIAG with the connection's two addresses and ports.
#include <sys/types.h>

#include "base/result.hh"

namespace sanvelora {

// The user id that owns the socket at the other end of the accepted connection `fd`, as the
// kernel tells it. Fails when the kernel cannot tell, and also when that socket is no longer
// connected: a socket its program has closed may be reported with no owner (uid 0), so only an
// established one is believed.
Result<uid_t> peer_uid(int fd);

// Whether the other end of `fd` belongs to the account this process runs as (its effective user
// id); the error is the one-line reason for refusing the connection.
Result<void> peer_is_own_account(int fd);

}  // namespace sanvelora
