#pragma once
// Our own writer of Shell Link (".lnk") files, the shortcut format of the Windows shell [MS-SHLLINK].
// It writes the one kind of link the desktop shortcut needs: a link to a file given by its absolute
// path, with a target ID list, a relative path and a working directory, all strings in UTF-16.
//
// Linux has no drives: the path's root folder stands as drive "C:\" in the ID list, so
// "/usr/bin/app" becomes the items My Computer, "C:\", "usr", "bin", "app". The relative path and the
// working directory keep the Linux form ("./app", "/usr/bin").
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hh"

namespace sanvelora::commands {

struct ShellLinkTarget {
  std::string path;  // absolute, "/"-separated, UTF-8; the last component is the file
  std::uint64_t size = 0;
  // Unknown times are written as zero, which the format reads as "not set".
  std::optional<std::chrono::system_clock::time_point> created;
  std::optional<std::chrono::system_clock::time_point> accessed;
  std::optional<std::chrono::system_clock::time_point> written;
};

// The whole file: header (link CLSID; flags HasLinkTargetIDList, HasRelativePath, HasWorkingDir,
// IsUnicode; the file's attributes, times and size; show command normal), the target ID list,
// RELATIVE_PATH "./" + file name and WORKING_DIR as counted UTF-16LE strings, and the terminal block.
// Fails when the path is not absolute, names no file, or is too long for the format's 16-bit sizes.
Result<std::vector<std::uint8_t>> shell_link_bytes(const ShellLinkTarget& target);

// The 8.3 name a file entry item carries beside its long name: the name itself when it already is a
// valid 8.3 name, else the upper-cased base cut to six characters with "~1" and the extension cut to
// three ("sanvelora" gives "SANVEL~1", "report.final.pdf" gives "REPORT~1.PDF").
std::string short_name(std::string_view long_name);

}  // namespace sanvelora::commands
