/*
 * Reads the /proc/self/exe link and cleans its target of the kernel's mark.
 */
#include "base/program_path.hh"

#include "base/system_text.hh"

namespace sanvelora {

std::filesystem::path without_deleted_suffix(std::string_view link_target) {
  constexpr std::string_view deleted = " (deleted)";
  // Removes one mark, at the end only: "x (deleted) (deleted)" becomes "x (deleted)".
  if (link_target.ends_with(deleted)) link_target.remove_suffix(deleted.size());
  return std::filesystem::path(link_target);
}

Result<std::filesystem::path> running_program_path() {
  std::error_code ec;
  const std::filesystem::path link = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail(system_text(ec.value()));
  return without_deleted_suffix(link.native());
}

}  // namespace sanvelora
