/*
 * Runs the minisign program as a child process to make keys and signatures, and reads back the
 * files it writes. The build supplies the program's path. A key pair has to be made before
 * anything is signed, because signing passes the program the secret key file, and a run that does
 * not exit with 0 throws before its output is read.
 */
#include "services/updater/testing/minisign_tool.hh"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/base64.hh"

#ifndef SANVELORA_MINISIGN_PROGRAM
#error "SANVELORA_MINISIGN_PROGRAM must come from the build"
#endif

namespace sanvelora::updater::testing {
namespace {

// Runs the program with `args`, without a shell, stdin and stdout from and to /dev/null.
void run(std::vector<std::string> args) {
  // The pointers lead into the strings of args, which this function owns, so they stay valid up to
  // execv. The list must end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // argv is complete before the fork, so the child has nothing left to allocate before execv.
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Status 127 is what the child returns when execv itself failed; a child ended by a signal
  // counts as a failure too. The message needs args to hold at least the program and one option.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("minisign failed: " + args[1] + " " + (args.size() > 2 ? args[2] : ""));
}

}  // namespace

bool minisign_available() { return std::string(SANVELORA_MINISIGN_PROGRAM).size() > 0; }

// A file that cannot be opened reads as an empty text.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

std::string base64(const std::string& text) {
  return base64_encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

MinisignKeyPair make_minisign_key(const std::filesystem::path& dir) {
  MinisignKeyPair key{dir / "minisign.pub", dir / "minisign.key", ""};
  // -W makes a key without a password, since stdin is /dev/null and none could be typed.
  run({SANVELORA_MINISIGN_PROGRAM, "-G", "-W", "-p", key.public_key_file.string(), "-s", key.secret_key_file.string()});
  key.configured_pubkey = base64(read_file(key.public_key_file));
  return key;
}

std::string minisign_sign(const MinisignKeyPair& key, const std::filesystem::path& file, SignatureForm form,
                          const std::string& trusted_comment) {
  // The name depends only on the signed file, so signing that file again reuses it; the text is
  // therefore read back straight after the run.
  std::filesystem::path sig = file.string() + ".minisig";
  std::vector<std::string> args = {SANVELORA_MINISIGN_PROGRAM, "-S"};
  if (form == SignatureForm::Legacy) args.push_back("-l");
  // No shell splits these arguments, so a comment with spaces or a tab reaches the program as it
  // is.
  for (const std::string& a : {std::string("-s"), key.secret_key_file.string(), std::string("-x"), sig.string(),
                               std::string("-t"), trusted_comment, std::string("-m"), file.string()})
    args.push_back(a);
  run(args);
  return read_file(sig);
}

}  // namespace sanvelora::updater::testing
