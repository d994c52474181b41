#include "lib/commands/desktop_shortcut.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/app_paths.hh"
#include "base/program_path.hh"
#include "base/system_text.hh"
#include "base/write_whole_file.hh"
#include "lib/commands/shell_link.hh"
#include "lib/commands/unicode_text.hh"

namespace sanvelora::commands {

namespace fs = std::filesystem;

namespace {

constexpr const char* shortcut_name = "Sanvelora.lnk";

std::chrono::system_clock::time_point time_of(const timespec& t) {
  using namespace std::chrono;
  return system_clock::time_point(duration_cast<system_clock::duration>(seconds(t.tv_sec) + nanoseconds(t.tv_nsec)));
}

}  // namespace

Result<void> write_shortcut(const fs::path& target, const fs::path& shortcut) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) return fail(system_text(errno));
  ShellLinkTarget link;
  link.path = lossy_utf8(target.string());
  link.size = static_cast<std::uint64_t>(status.st_size);
  // Linux keeps no creation time in stat: it stays unset rather than borrow the change time.
  link.accessed = time_of(status.st_atim);
  link.written = time_of(status.st_mtim);
  auto bytes = shell_link_bytes(link);
  if (!bytes) return fail(bytes.error());
  const auto& data = bytes.value();
  return write_whole_file(shortcut, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), 0644);
}

Result<void> create_desktop_shortcut() {
  // After an update has replaced the program, the shortcut must name the new file, not the old
  // image's " (deleted)" name.
  auto executable = running_program_path();
  if (!executable) return fail(executable.error());
  const auto desktop = paths::user_dir("DESKTOP");
  if (!desktop) return fail("Could not locate the Desktop folder");
  return write_shortcut(executable.value(), *desktop / shortcut_name);
}

}  // namespace sanvelora::commands
