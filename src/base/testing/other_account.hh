#pragma once
// For tests of what only the program's own account may reach: work done as another account of
// the computer, `nobody`, in a child process that drops to uid and gid 65534 (which needs root:
// tests skip without it). A client of that account connects to 127.0.0.1 at a port, sends a
// request and reads whatever comes back until the server closes the connection.
#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>

#include "base/unique_fd.hh"

namespace sanvelora::testing {

inline constexpr uid_t other_uid = 65534;

// Whether this process may start a child as another account.
inline bool can_act_as_other_account() { return ::geteuid() == 0; }

// Drops this process to the other account; false when that failed.
inline bool become_other_account() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(other_uid) == 0 && ::setuid(other_uid) == 0;
}

// Runs `body` in a child process as the other account and answers its result (the child's exit
// status; -1 when it could not drop to that account or did not end normally). Call it while no
// other thread of the test runs.
template <class Body>
int run_as_other_account(Body body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(become_other_account() ? body() : 255);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) {
    return -1;
  }
  return WEXITSTATUS(status);
}

class OtherAccountClient {
 public:
  // How the child ended when it could not do its part.
  static constexpr int could_not_drop = 90;
  static constexpr int could_not_connect = 91;

  // Starts the child at once; the exchange runs while the caller goes on.
  OtherAccountClient(std::uint16_t port, std::string request) : request_(std::move(request)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    UniqueFd read_end(ends[0]);
    UniqueFd write_end(ends[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
      read_end.reset();
      ::_exit(run_child(port, write_end.get()));
    }
    if (pid_ > 0) answer_from_ = std::move(read_end);
  }
  OtherAccountClient(const OtherAccountClient&) = delete;
  OtherAccountClient& operator=(const OtherAccountClient&) = delete;
  ~OtherAccountClient() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

  struct Outcome {
    int exit_code = -1;  // 0 when the child connected and sent its request
    std::string answer;  // all the server sent
  };

  // Waits for the child to end and answers what it met.
  Outcome finish() {
    Outcome outcome;
    if (pid_ <= 0) return outcome;
    char buffer[4096];
    for (ssize_t n; (n = ::read(answer_from_.get(), buffer, sizeof buffer)) > 0;) {
      outcome.answer.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    if (::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    pid_ = -1;
    return outcome;
  }

 private:
  // In the child: only system calls, which are safe after a fork in a process with threads.
  int run_child(std::uint16_t port, int answer_to) {
    if (!become_other_account()) return could_not_drop;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return could_not_connect;
    const timeval limit{10, 0};  // a server that never closes does not hold the test forever
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::send(fd, request_.data(), request_.size(), MSG_NOSIGNAL);
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
      if (::write(answer_to, buffer, static_cast<std::size_t>(n)) != n) break;
    }
    return 0;
  }

  std::string request_;
  pid_t pid_ = -1;
  UniqueFd answer_from_;
};

}  // namespace sanvelora::testing
