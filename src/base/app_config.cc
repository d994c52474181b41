/*
 * Hands out the version the build must define as a macro.
 */
#include "base/app_config.hh"

#ifndef SANVELORA_VERSION
#error "SANVELORA_VERSION must come from the build"
#endif

namespace sanvelora::config {

std::string_view version() { return SANVELORA_VERSION; }

}  // namespace sanvelora::config
