#pragma once
// The one-line text a host command answers for a failed system call: the system's description and
// its code, "No such file or directory (os error 2)".
#include <cstring>
#include <string>

namespace sanvelora {

inline std::string system_text(int error) {
  return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

}  // namespace sanvelora
